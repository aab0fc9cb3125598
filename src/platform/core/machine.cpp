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

// Every one of the 2,000 cells starts as a space with attribute 07h, light grey on black.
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
  // This needs dos, which is built in the initialiser list above.
  pathVariable = dos.DosPathVariable(cfg.hostPath);
}

Machine::~Machine() = default;

namespace key {
// US-layout scan codes of the printable characters, by character.
uint16_t ForChar(char c) {
  // The two tables are parallel, and firstScan holds the scan code of each row's first key. 'a' is
  // row 2, index 0, giving 0x1E61. 'S' is row 2, index 1, giving 0x1F53: shifted and plain
  // characters share a scan code, and the low byte is always the character itself.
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
  // A key that KeyPressed already took from the backend is handed out first, so a poll followed by
  // a read yields that same key.
  if (m.typeahead >= 0) {
    const auto word = static_cast<uint16_t>(m.typeahead);
    m.typeahead = -1;
    return word;
  }
  uint16_t word = 0;
  if (!m.backend->WaitKey(m.screen, m.cursor, IsMonoAdapter(m), word)) {
    // Exit does not return, so no word is returned after a script ends; the process stops with
    // code 3.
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
  // An extended key comes in two calls. Up (0x4800) gives 0, then 48h on the next call, without
  // waiting for another key.
  if (ch == 0) m.pendingScan = word >> 8;
  return ch;
}

bool KeyPressed(Machine& m) {
  // The polled key is kept in typeahead so that it is not lost before the next read.
  if (m.pendingScan >= 0 || m.typeahead >= 0) return true;
  uint16_t word = 0;
  if (!m.backend->PollKey(word)) return false;
  m.typeahead = word;
  return true;
}

DateTime Now(const Machine& m) {
  // A fixed clock is returned as set, seconds included.
  if (m.config.fixedClock) return *m.config.fixedClock;
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

// Reads between minDigits and maxDigits decimal digits at text[at...],
// moving at past them.
bool ReadNumber(std::string_view text, size_t& at, size_t minDigits, size_t maxDigits, int& value) {
  size_t n = 0;
  value = 0;
  // Digits past maxDigits are left unread and fail the next separator or end check. In "1991-005"
  // the month reads "00", then '5' is not '-'.
  while (at < text.size() && n < maxDigits && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
    ++n;
  }
  return n >= minDigits;
}

// Whether text[at] is the separator c; moves past it.
bool ReadSeparator(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DateTime> ParseClock(std::string_view text) {
  DateTime d;
  size_t at = 0;
  // "1991-05-23 21:05" passes in order: year, '-', month, '-', day, ' ', hour, ':', minute. Any
  // trailing text fails the final check.
  if (!ReadNumber(text, at, 4, 4, d.year) || !ReadSeparator(text, at, '-') ||
      !ReadNumber(text, at, 1, 2, d.month) || !ReadSeparator(text, at, '-') ||
      !ReadNumber(text, at, 1, 2, d.day) || !ReadSeparator(text, at, ' ') ||
      !ReadNumber(text, at, 1, 2, d.hour) || !ReadSeparator(text, at, ':') ||
      !ReadNumber(text, at, 1, 2, d.minute) || at != text.size())
    return std::nullopt;
  // The month range is tested before DaysInMonth is called, so kDays is never indexed outside
  // 0..11.
  if (d.year < kFirstClockYear || d.year > kLastClockYear || d.month < 1 || d.month > 12 ||
      d.day < 1 || d.day > DaysInMonth(d.year, d.month) || d.hour > 23 || d.minute > 59)
    return std::nullopt;
  return d;
}

void Sound(Machine& m, int hz, int ms) {
  (void)hz;  // a terminal bell has no pitch
  // The screen is brought up to date before the bell so it is current during the pause.
  Refresh(m);
  m.backend->Bell();
  m.backend->Sleep(ms);
}

void Delay(Machine& m, int ms) {
  Refresh(m);
  m.backend->Sleep(ms);
}

void Refresh(Machine& m) { m.backend->Present(m.screen, m.cursor, IsMonoAdapter(m)); }

namespace {

[[noreturn]] void EndWithAccount(Machine& m, int code) {
  // Buffered output is flushed so it appears before the account. std::exit does not unwind the
  // stack, so no local objects, a Machine among them, are destroyed.
  std::fflush(stdout);
  std::fflush(stderr);
  WriteToStandardError(m.account.Text());
  std::exit(code);
}

}  // namespace

void Exit(Machine& m, int code) {
  // Shutdown comes first so that the terminal is restored before anything is written to standard
  // error.
  m.backend->Shutdown(m.screen, IsMonoAdapter(m));
  EndWithAccount(m, code);
}

void Exit(Machine& m, int code, std::string_view message) {
  m.backend->Shutdown(m.screen, IsMonoAdapter(m));
  m.backend->ErrorMessage(message);
  EndWithAccount(m, code);
}

}  // namespace pc
