// The machine itself: construction, clock, speaker, keyboard and ending.
#include "platform/core/machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/graph.h"

namespace pc {

void Backend::ErrorMessage(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

Machine::Machine(const MachineConfig& cfg, std::unique_ptr<Backend> be)
    : config(cfg), backend(std::move(be)), dos(cfg.startDir, cfg.drives) {
  crtcPort = cfg.mono ? kMonoCrtc : kColourCrtc;
  for (int i = 0; i < kScreenBytes; i += 2) {
    screen.bytes[i] = ' ';
    screen.bytes[i + 1] = 0x07;
  }
  if (cfg.mono) {
    cursor.start = 11;
    cursor.end = 12;
  }
  pathVariable = dos.DosPathVariable(cfg.hostPath);
}

Machine::~Machine() = default;

namespace key {
// US-layout scan codes of the printable characters, by character.
uint16_t ForChar(char c) {
  static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                     "\\zxcvbnm,./"};
  static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                        "|ZXCVBNM<>?"};
  static const int firstScan[] = {0x02, 0x10, 0x1E, 0x2B};
  const auto ch = static_cast<uint8_t>(c);
  if (c == ' ') return Space;
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      if (rows[r][i] == c || shifted[r][i] == c)
        return static_cast<uint16_t>(((firstScan[r] + i) << 8) | ch);
    }
  }
  return ch;  // no key of its own: scan code 0
}
}  // namespace key

uint16_t BiosReadKey(Machine& m) {
  if (m.typeahead >= 0) {
    const auto word = static_cast<uint16_t>(m.typeahead);
    m.typeahead = -1;
    return word;
  }
  uint16_t word = 0;
  if (!m.backend->WaitKey(m.screen, m.cursor, IsMonoAdapter(m), word)) {
    Exit(m, 3, m.backend->EndOfInputMessage());
  }
  return word;
}

uint8_t ReadKey(Machine& m) {
  if (m.pendingScan >= 0) {
    const auto scan = static_cast<uint8_t>(m.pendingScan);
    m.pendingScan = -1;
    return scan;
  }
  const uint16_t word = BiosReadKey(m);
  const auto ch = static_cast<uint8_t>(word & 0xFF);
  if (ch == 0) m.pendingScan = word >> 8;
  return ch;
}

bool KeyPressed(Machine& m) {
  if (m.pendingScan >= 0 || m.typeahead >= 0) return true;
  uint16_t word = 0;
  if (!m.backend->PollKey(word)) return false;
  m.typeahead = word;
  return true;
}

DateTime Now(const Machine& m) {
  if (m.config.fixedClock) return *m.config.fixedClock;
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<DateTime> ParseClock(std::string_view text) {
  DateTime d;
  const std::string s(text);
  char dash1 = 0, dash2 = 0, colon = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c%d %d%c%d", &d.year, &dash1, &d.month, &dash2, &d.day,
                  &d.hour, &colon, &d.minute) != 8)
    return std::nullopt;
  if (dash1 != '-' || dash2 != '-' || colon != ':') return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour < 0 || d.hour > 23 ||
      d.minute < 0 || d.minute > 59)
    return std::nullopt;
  return d;
}

void Sound(Machine& m, int hz, int ms) {
  (void)hz;  // a terminal bell has no pitch
  Refresh(m);
  m.backend->Bell();
  m.backend->Sleep(ms);
}

void Delay(Machine& m, int ms) {
  Refresh(m);
  m.backend->Sleep(ms);
}

void Refresh(Machine& m) { m.backend->Present(m.screen, m.cursor, IsMonoAdapter(m)); }

void Exit(Machine& m, int code) {
  m.backend->Shutdown(m.screen, IsMonoAdapter(m));
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

void Exit(Machine& m, int code, std::string_view message) {
  m.backend->Shutdown(m.screen, IsMonoAdapter(m));
  m.backend->ErrorMessage(message);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace pc
