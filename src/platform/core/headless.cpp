// The headless backend: scripted keys and snapshots.
#include "platform/core/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/account.h"
#include "platform/core/cp437.h"
#include "platform/core/graphics.h"
#include "platform/core/halfblock.h"
#include "platform/core/pngwrite.h"

namespace pc {

namespace {

// A name a key script may use, and the key word it stands for.
struct NamedKey {
  const char* name;
  uint16_t word;
};

// KeyByName matches these exactly and case-sensitively, before it tries the F-key and
// single-character rules.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", key::Esc},       {"Enter", key::Enter},       {"Tab", key::Tab},
    {"ShiftTab", key::ShiftTab}, {"Backspace", key::Backspace}, {"Space", key::Space},
    {"Up", key::Up},         {"Down", key::Down},         {"Left", key::Left},
    {"Right", key::Right},   {"PgUp", key::PgUp},         {"PgDn", key::PgDn},
    {"Home", key::Home},     {"End", key::End},           {"Ins", key::Ins},
    {"Del", key::Del},       {"ShiftF1", key::ShiftF1},   {"CtrlHome", key::CtrlHome},
    {"CtrlEnd", key::CtrlEnd}, {"CtrlPgUp", key::CtrlPgUp}, {"CtrlPgDn", key::CtrlPgDn},
};

// Appends text to the snapshot file at path (or, with mode "wb", makes the
// file hold just that text); false with the reason in error.
bool AppendToSnapFile(const std::string& path, std::string_view text, std::string& error,
                      const char* mode = "ab") {
  // Clearing errno means a failure that sets no errno is reported as "write failed" rather than
  // with a stale reason.
  errno = 0;
  FILE* f = std::fopen(path.c_str(), mode);
  bool ok = f != nullptr;
  if (ok) {
    // An empty text may have no data pointer, which fwrite must not get.
    ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs even after a failed write, and its own failure, such as buffered data not
    // flushed, also counts.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    error = "cannot write CVSU_SNAP file " + ShownHostText(path) + ": " +
            (errno != 0 ? std::strerror(errno) : "write failed");
  }
  return ok;
}

// Replays the script in order; Snap steps are taken when the program next waits for a key, before
// the following key is handed over.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::vector<ScriptStep> steps, std::string snapPath, GraphicsAdapter graphics)
      : steps_(std::move(steps)), snapPath_(std::move(snapPath)), graphics_(graphics) {}

  // The screen is only recorded at Snap steps and at shutdown.
  void Present(const Screen&, const Cursor&, bool) override {}

  bool WaitKey(const Screen& screen, const Cursor&, bool, uint16_t& word) override {
    // Consecutive Snap steps each record the same screen again.
    while (next_ < steps_.size() && steps_[next_].snap) {
      Snapshot(screen);
      ++next_;
    }
    // An exhausted script ends input.
    if (next_ >= steps_.size()) return false;
    word = steps_[next_++].word;
    return true;
  }

  bool PollKey(uint16_t&) override { return false; }  // the script never types ahead
  void Bell() override {}
  void Sleep(int) override {}
  void Suspend() override {}
  void Resume() override {}
  // Shutdown always records one last snapshot.
  void Shutdown(const Screen& screen, bool) override { Snapshot(screen); }
  GraphicsAdapter Graphics() const override { return graphics_; }
  // Only the pointer is kept; CloseGraph passes nullptr before freeing the framebuffer.
  void ShowFrame(const Framebuffer* frame) override { frame_ = frame; }

 private:
  // The display as it is: the framebuffer in graphics mode, else the text.
  void Snapshot(const Screen& screen) {
    if (frame_) WriteFrameSnapshot(*frame_);
    else AppendSnapshot(screen);
  }

  // The framebuffer as <snap path>.N.png, N counting these from 0, and
  // beside it <snap path>.N.cells: the half-block cells an 80x25 terminal
  // would show, as a text snapshot whose attributes take all 16
  // background colours.
  void WriteFrameSnapshot(const Framebuffer& frame) {
    if (snapPath_.empty()) return;
    // frames_ counts only framebuffer snapshots, so the first is <snap path>.0.png and <snap
    // path>.0.cells.
    const std::string stem = snapPath_ + "." + std::to_string(frames_++);
    const std::string png = EncodePng(frame);
    std::string error;
    // "wb" makes each file hold just this snapshot; any failure prints the reason and ends the
    // process with status 1.
    if (png.empty() || !AppendToSnapFile(stem + ".png", png, error, "wb") ||
        !AppendToSnapFile(stem + ".cells", FormatSnapshot(HalfBlockScreen(frame)), error, "wb")) {
      std::fprintf(stderr, "%s\n", png.empty() ? "cannot encode the picture" : error.c_str());
      std::exit(1);
    }
  }

  static Screen HalfBlockScreen(const Framebuffer& frame) {
    const std::vector<BlockCell> cells = EncodeHalfBlocks(frame, kCols, kRows);
    Screen screen;
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) {
        const BlockCell& cell = cells[static_cast<size_t>(row - 1) * kCols + (col - 1)];
        screen.Char(col, row) = UnicodeToCp437(cell.ch);
        // Background goes in the high nibble and foreground in the low one: bg 1 and fg 14 give
        // 0x1E, and a background of 8..15 sets the top bit as a colour.
        screen.Attr(col, row) = static_cast<uint8_t>(cell.bg << 4 | cell.fg);
      }
    }
    return screen;
  }

  void AppendSnapshot(const Screen& screen) {
    if (snapPath_.empty()) return;
    const std::string text = FormatSnapshot(screen);
    std::string error;
    // Text snapshots are appended, so the one file collects them in order.
    if (!AppendToSnapFile(snapPath_, text, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
  }

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  std::string snapPath_;
  GraphicsAdapter graphics_;
  const Framebuffer* frame_ = nullptr;
  int frames_ = 0;
};

}  // namespace

std::optional<uint16_t> KeyByName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return k.word;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    const int n = std::atoi(std::string(name.substr(1)).c_str());
    // Comparing the digits back rejects names that atoi would still accept, such as "F01" or
    // "F1x"; "F10" gives F(10), while "F11" falls through.
    if (n >= 1 && n <= 10 && std::to_string(n) == name.substr(1)) return key::F(n);
  }
  // A printable ASCII character other than the blank stands for its own key; the blank is spelled
  // "Space".
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return key::ForChar(name[0]);
  return std::nullopt;
}

// Tokens are split on runs of blanks; the first unknown token goes into bad and the result is
// false, though the steps parsed before it stay in steps.
bool ParseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& bad) {
  size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i] == ' ') ++i;
    size_t j = i;
    while (j < script.size() && script[j] != ' ') ++j;
    // Reached only when nothing but blanks is left.
    if (j == i) break;
    const std::string_view token = script.substr(i, j - i);
    i = j;
    if (token == "Snap") {
      steps.push_back({true, 0});
    } else if (auto word = KeyByName(token)) {
      steps.push_back({false, *word});
    } else {
      bad = std::string(token);
      return false;
    }
  }
  return true;
}

std::string FormatSnapshot(const Screen& screen) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Room for 25 rows of 80 characters of up to three UTF-8 bytes each plus newlines, 25 rows of
  // 160 hex digits plus newlines, and the separator.
  out.reserve(25 * 81 * 3 + 25 * 161 + 5);
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) AppendUtf8(out, Cp437ToUnicode(screen.Char(col, row)));
    out += '\n';
  }
  // Attributes follow the characters, two hex digits per cell.
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const uint8_t a = screen.Attr(col, row);
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  // The separator ends each snapshot so that appended ones can be told apart.
  out += "----\n";
  return out;
}

std::unique_ptr<Backend> MakeHeadlessBackend(std::vector<ScriptStep> steps, std::string snapPath,
                                             GraphicsAdapter graphics) {
  return std::make_unique<HeadlessBackend>(std::move(steps), std::move(snapPath), graphics);
}

bool CheckSnapFile(const std::string& path, std::string& error) {
  // Appending nothing checks that the file can be opened for writing without changing what it
  // holds.
  return AppendToSnapFile(path, {}, error);
}

}  // namespace pc
