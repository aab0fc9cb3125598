// The terminal backend on ncursesw.  Cells are drawn into curses only when
// they differ from what the terminal already shows; curses then sends the
// changes.  Keys are read as raw bytes and decoded by KeyDecoder.
#include "platform/term/terminal.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include "platform/core/account.h"
#include "platform/core/cp437.h"
#include "platform/core/environment.h"
#include "platform/core/headless.h"
#include "platform/term/framedisplay.h"
#include "platform/term/keydecoder.h"
#include "platform/term/look.h"
#include "platform/term/sigrestore.h"
#include "platform/term/start.h"
#include "platform/term/termquery.h"
#include "platform/term/truecolour.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEscDelayMs = 25;

// Where the 80x25 screen sits in the terminal.
struct Layout {
  int lines = -1, cols = -1;  // the terminal's size
  int top = 0, left = 0;      // the PC screen's offset
  bool fits = false;
};

// Centres the PC screen in a terminal of the given size.
Layout LayoutFor(int lines, int cols) {
  Layout l;
  l.lines = lines;
  l.cols = cols;
  l.fits = lines >= kRows && cols >= kCols;
  if (l.fits) {
    l.top = (lines - kRows) / 2;
    l.left = (cols - kCols) / 2;
  }
  return l;
}

// What the program last handed over to be shown.
struct Frame {
  Screen screen;
  Cursor cursor;
  bool mono = false;
};

// A terminfo string of the current terminal without the padding marks that
// only curses' output routine understands; empty when it has none.
std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(s);
}

// What ends a run on a terminal without an alternate screen (the Linux
// console, vt100): the last screen cleared, the cursor top left, so that
// the shell starts on a clean screen.  Empty where leaving screen mode
// brings the shell's screen back.
std::string ClearAtExit() {
  if (!Capability("smcup").empty() && !Capability("rmcup").empty()) return {};
  const std::string clear = Capability("clear");
  return clear.empty() ? "\x1b[H\x1b[J" : clear;
}

// The escape strings that take a terminal out of screen mode.
std::string RestoreEscapes() {
  std::string out;
  for (const char* name : {"sgr0", "op", "cnorm", "rmcup"}) out += Capability(name);
  return out + ClearAtExit();
}

// Makes the C library speak UTF-8, which wide-character curses needs to
// show the code page 437 characters.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(SCREEN* term, const TerminalIo& io)
      : term_(term),
        io_(io),
        clearAtExit_(ClearAtExit()),
        eraseChars_(!Capability("ech").empty() && tigetflag("bce") > 0),
        lastCellScrolls_(tigetflag("xenl") <= 0) {}
  ~TerminalBackend() override;
  void Present(const Screen& screen, const Cursor& cursor, bool mono) override;
  bool WaitKey(const Screen& screen, const Cursor& cursor, bool mono, uint16_t& word) override;
  bool PollKey(uint16_t& word) override;
  void Bell() override;
  void Sleep(int ms) override;
  void Suspend() override;
  void Resume() override;
  void Shutdown(const Screen& screen, bool mono) override;
  const char* EndOfInputMessage() const override { return "terminal input ended"; }
  GraphicsAdapter Graphics() const override;
  void ShowFrame(const Framebuffer* frame) override;

 private:
  void Keep(const Screen& screen, const Cursor& cursor, bool mono);
  void Show();
  void ShowPending();
  void CheckSize();
  void DrawCells();
  std::string DrawTrueColour();
  void DrawCell(int col, int row, uint8_t ch, uint8_t attribute);
  void DrawNotice();
  void PlaceCursor();
  short PairFor(int fg, int bg);
  bool ReadInto(int timeoutMs);
  bool KeyPending();
  bool NextKey(uint16_t& word);
  void DropTypedKeys();
  void End();
  void StartColour();
  std::string DrawFrame();
  void WriteOut(const std::string& bytes);

  SCREEN* term_;
  TerminalIo io_;
  std::string clearAtExit_;
  bool eraseChars_;       // ECH erases in the current background colour
  bool lastCellScrolls_;  // writing the bottom right cell scrolls the terminal
  KeyDecoder keys_;
  KeyDecoder chartKeys_;  // typed while the graphics questions were out: the chart's alone
  Frame latest_;
  bool haveLatest_ = false, pending_ = false;
  Screen shown_;  // what the terminal shows of the PC screen
  bool shownValid_ = false, shownMono_ = false;
  Layout layout_;
  bool colourStarted_ = false;
  std::map<int, short> pairs_;
  int nextPair_ = 1;
  int cursorVisibility_ = -1;
  std::pair<int, int> cursorAt_{-1, -1};  // where the cursor was put last (24-bit drawing)
  Clock::time_point lastShow_{};
  bool ended_ = false;
  bool noticeShown_ = false;  // the terminal is too small: keys act blind, so none count
  FrameDisplay frames_;  // the graphics adapter's picture, while one is shown
};

TerminalBackend::~TerminalBackend() {
  End();
  delscreen(term_);
}

// Remembers the latest screen the program wants shown.
void TerminalBackend::Keep(const Screen& screen, const Cursor& cursor, bool mono) {
  latest_.screen = screen;
  latest_.cursor = cursor;
  latest_.mono = mono;
  haveLatest_ = true;
  pending_ = true;
}

void TerminalBackend::Present(const Screen& screen, const Cursor& cursor, bool mono) {
  Keep(screen, cursor, mono);
  const auto since = Clock::now() - lastShow_;
  if (since < std::chrono::milliseconds(io_.presentIntervalMs)) return;
  Show();
}

// Brings the terminal up to the latest screen.
void TerminalBackend::Show() {
  if (!haveLatest_) return;
  CheckSize();
  std::string image;
  const bool notice = !frames_.Active() && !layout_.fits;
  if (noticeShown_ && !notice) DropTypedKeys();
  noticeShown_ = notice;
  if (frames_.Active()) {
    image = DrawFrame();
  } else if (layout_.fits && io_.trueColour && !latest_.mono) {
    image = DrawTrueColour();
  } else if (layout_.fits) {
    DrawCells();
    PlaceCursor();
  } else {
    DrawNotice();
  }
  wnoutrefresh(stdscr);
  doupdate();
  WriteOut(image);
  lastShow_ = Clock::now();
  pending_ = false;
}

// Shows a screen that a skipped Present left waiting.
void TerminalBackend::ShowPending() {
  if (pending_) Show();
}

// Lays the screen out again after the terminal changed size.
void TerminalBackend::CheckSize() {
  int lines = 0, cols = 0;
  getmaxyx(stdscr, lines, cols);
  if (lines == layout_.lines && cols == layout_.cols) return;
  layout_ = LayoutFor(lines, cols);
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid_ = false;
}

// Turns curses colours on, once, on a colour screen.
void TerminalBackend::StartColour() {
  if (!colourStarted_ && !latest_.mono && has_colors()) {
    start_color();
    use_default_colors();  // pair 0 stays the terminal's own: cheaper resets
    colourStarted_ = true;
  }
}

// Draws every cell that differs from what the terminal shows.
void TerminalBackend::DrawCells() {
  StartColour();
  const bool all = !shownValid_ || shownMono_ != latest_.mono;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const uint8_t ch = latest_.screen.Char(col, row), attr = latest_.screen.Attr(col, row);
      if (all || ch != shown_.Char(col, row) || attr != shown_.Attr(col, row))
        DrawCell(col, row, ch, attr);
    }
  }
  shown_ = latest_.screen;
  shownMono_ = latest_.mono;
  shownValid_ = true;
}

// The screen in the exact palette, written past curses (which keeps a blank
// screen meanwhile): the cells that changed, then the cursor where it shows.
std::string TerminalBackend::DrawTrueColour() {
  const bool all = !shownValid_ || shownMono_ != latest_.mono;
  TrueColourTerminal terminal;
  terminal.top = layout_.top;
  terminal.left = layout_.left;
  terminal.eraseChars = eraseChars_;
  terminal.skipLastCell = lastCellScrolls_ && layout_.top + kRows == layout_.lines &&
                          layout_.left + kCols == layout_.cols;
  std::string out = TrueColourCells(latest_.screen, all ? nullptr : &shown_, terminal);
  shown_ = latest_.screen;
  shownMono_ = latest_.mono;
  shownValid_ = true;
  const Cursor& c = latest_.cursor;
  const int visibility = CursorVisibility(c, latest_.mono);
  if (visibility != cursorVisibility_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility_ = visibility;
    cursorAt_ = {-1, -1};
  }
  leaveok(stdscr, TRUE);
  const std::pair<int, int> at{layout_.top + c.row - 1, layout_.left + c.col - 1};
  if (visibility != 0 && (!out.empty() || at != cursorAt_)) out += CursorTo(at.first, at.second);
  cursorAt_ = at;
  return out;
}

// Puts one cell into curses: its character as Unicode, its look.
void TerminalBackend::DrawCell(int col, int row, uint8_t ch, uint8_t attribute) {
  CellLook look = LookOf(attribute, latest_.mono, colourStarted_ ? COLORS : 0);
  short pair = 0;
  if (look.fg >= 0) {
    pair = PairFor(look.fg, look.bg);
    if (pair < 0) {  // out of colour pairs: shown as on a monochrome screen
      look = LookOf(attribute, true, 0);
      pair = 0;
    }
  }
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  if (look.blink) attrs |= A_BLINK;
  if (look.underline) attrs |= A_UNDERLINE;
  const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, layout_.top + row - 1, layout_.left + col - 1, &cell);
}

// The colour pair of (fg, bg), made on first use; -1 when pairs ran out.
short TerminalBackend::PairFor(int fg, int bg) {
  const int k = fg * 256 + bg;
  if (const auto it = pairs_.find(k); it != pairs_.end()) return it->second;
  if (nextPair_ >= COLOR_PAIRS || nextPair_ > 32767) return -1;
  const auto pair = static_cast<short>(nextPair_);
  if (init_pair(pair, static_cast<short>(fg), static_cast<short>(bg)) == ERR) return -1;
  ++nextPair_;
  pairs_[k] = pair;
  return pair;
}

// The notice for a terminal too small to hold the screen.
void TerminalBackend::DrawNotice() {
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, layout_.cols);
  leaveok(stdscr, TRUE);
  if (cursorVisibility_ != 0) curs_set(0);
  cursorVisibility_ = 0;
  shownValid_ = false;
}

// Shows, shapes or hides the cursor as the program left it.
void TerminalBackend::PlaceCursor() {
  const Cursor& c = latest_.cursor;
  const int visibility = CursorVisibility(c, latest_.mono);
  if (visibility != cursorVisibility_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility_ = visibility;
  }
  leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
  if (visibility != 0) wmove(stdscr, layout_.top + c.row - 1, layout_.left + c.col - 1);
}

// Reads one thing from the terminal within timeoutMs (-1: as long as it
// takes): a byte goes to the key decoder, a resize repaints.  When nothing
// came, a waiting Esc is expired and the answer is false; a blocking read
// that a signal broke off counts as something.
bool TerminalBackend::ReadInto(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  errno = 0;
  const int c = wgetch(stdscr);
  if (c == KEY_RESIZE) {
    Show();
  } else if (c >= 0 && c <= 0xFF) {
    keys_.Feed(frames_.TakeReplies(std::string(1, static_cast<char>(c))));
  } else if (c == ERR && !(timeoutMs < 0 && errno == EINTR)) {
    keys_.Feed(frames_.ReleaseKeys());
    keys_.Expire();
    return false;
  }
  return true;
}

// Whether what came so far may be a key cut short: the Esc delay decides.
bool TerminalBackend::KeyPending() { return keys_.Waiting() || frames_.HoldsKeys(); }

// The next decoded key: first those typed while the chart's questions were
// out; none while the too-small notice is shown, when every key typed is
// dropped: nobody sees what it would do.
bool TerminalBackend::NextKey(uint16_t& word) {
  if (noticeShown_) keys_ = KeyDecoder{};
  if (frames_.Active() && chartKeys_.Next(word)) return true;
  return keys_.Next(word);
}

// Forgets every key typed so far, read or still waiting in the terminal.
void TerminalBackend::DropTypedKeys() {
  flushinp();
  keys_ = KeyDecoder{};
}

bool TerminalBackend::WaitKey(const Screen& screen, const Cursor& cursor, bool mono,
                              uint16_t& word) {
  Keep(screen, cursor, mono);
  Show();
  while (!NextKey(word)) {
    const bool waiting = KeyPending();
    if (!ReadInto(waiting ? kEscDelayMs : -1) && !waiting) return false;  // input ended
  }
  return true;
}

bool TerminalBackend::PollKey(uint16_t& word) {
  while (!NextKey(word)) {
    const bool waiting = KeyPending();
    if (!ReadInto(waiting ? kEscDelayMs : 0) && !waiting) return false;
  }
  return true;
}

void TerminalBackend::Bell() {
  ShowPending();
  beep();
}

void TerminalBackend::Sleep(int ms) {
  ShowPending();
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TerminalBackend::Suspend() {
  def_prog_mode();
  endwin();
}

void TerminalBackend::Resume() {
  reset_prog_mode();
  clearok(curscr, TRUE);
  shownValid_ = false;
  cursorVisibility_ = -1;
  if (haveLatest_) Show();
  else doupdate();
}

void TerminalBackend::Shutdown(const Screen& screen, bool mono) {
  (void)screen;
  (void)mono;
  End();
}

// ---- The graphics adapter's picture ------------------------------------

GraphicsAdapter TerminalBackend::Graphics() const {
  // The machine answers "none" itself on a monochrome screen.
  return GraphicsFromEnvironment(false);
}

// Graphics on: asks the terminal how to show pictures (once); graphics off:
// takes the picture away and has the text screen drawn again cell for cell.
// Keys typed while the questions were out go to the picture's reader; those
// it leaves are dropped with the picture, never handed to the screen after.
void TerminalBackend::ShowFrame(const Framebuffer* frame) {
  if (frame && !frames_.Detected()) {
    FrameIo io;
    io.outFd = fileno(io_.out);
    io.readByte = [](int timeoutMs) {
      wtimeout(stdscr, timeoutMs);
      return wgetch(stdscr);
    };
    io.keys = [this](const std::string& bytes) { chartKeys_.Feed(bytes); };
    io.multiplexer = io_.multiplexer;
    frames_.Detect(io);
    chartKeys_.Expire();  // the wait is over: a lone Esc is the Esc key
  }
  if (!frame) chartKeys_ = KeyDecoder{};
  WriteOut(frames_.Set(frame));
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid_ = false;
  cursorVisibility_ = -1;
}

// Draws the picture over the whole terminal; gives back image bytes to send.
std::string TerminalBackend::DrawFrame() {
  StartColour();
  if (cursorVisibility_ != 0) curs_set(0);
  cursorVisibility_ = 0;
  leaveok(stdscr, TRUE);
  frames_.UseTrueColour(io_.trueColour && !latest_.mono, lastCellScrolls_);
  return frames_.Draw(layout_.lines, layout_.cols, fileno(io_.out),
                      [this](int fg, int bg) { return PairFor(fg, bg); },
                      colourStarted_ ? COLORS : 0);
}

// Bytes straight to the terminal, past curses (after its update).
void TerminalBackend::WriteOut(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(io_.out);
  const int fd = fileno(io_.out);
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

// Gives the terminal back to the user (once).
void TerminalBackend::End() {
  if (ended_) return;
  ended_ = true;
  endwin();
  WriteOut(clearAtExit_);
  if (io_.catchSignals) DisarmSignalRestore();
}

// Whether the current terminal can put the cursor anywhere (a "dumb"
// terminal cannot show a screen).
bool CanAddressCursor() {
  const char* cup = tigetstr("cup");
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

// Keys one at a time, unechoed, as raw bytes (KeyDecoder reads them);
// Ctrl-C still raises SIGINT.
void SetInputModes() {
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const TerminalIo& io, bool& hasColour,
                                             std::string& error) {
  UseUtf8Locale();
  termios saved{};
  const bool tty = tcgetattr(fileno(io.out), &saved) == 0;
  if (io.catchSignals && tty) ArmSignalRestore(fileno(io.out), saved);
  use_tioctl(TRUE);
  SCREEN* term = newterm(io.type.empty() ? nullptr : io.type.c_str(), io.out, io.in);
  if (term != nullptr && !CanAddressCursor()) {
    endwin();
    delscreen(term);
    term = nullptr;
  }
  if (term == nullptr) {
    if (io.catchSignals) DisarmSignalRestore();
    const char* type = io.type.empty() ? std::getenv("TERM") : io.type.c_str();
    error = "cannot use the terminal (TERM=" + ShownHostText(type ? type : "") + ")";
    return nullptr;
  }
  set_term(term);
  SetInputModes();
  hasColour = has_colors();
  if (io.catchSignals && tty) SetSignalRestoreEscapes(RestoreEscapes());
  TerminalIo used = io;
  used.multiplexer = io.multiplexer || InsideMultiplexer(nullptr, nullptr, termname());
  return std::make_unique<TerminalBackend>(term, used);
}

namespace {

// The terminal to draw on: standard input and output when standard output
// is a terminal, else the process's terminal (/dev/tty) for both, opened
// for the rest of the run.  False, with the reason in error, when there is
// no terminal at all.
bool ChooseTerminal(TerminalIo& io, std::string& error) {
  if (isatty(STDOUT_FILENO)) return true;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
  FILE* in = out != nullptr ? fdopen(fcntl(fd, F_DUPFD_CLOEXEC, 0), "r") : nullptr;
  if (in == nullptr) {
    error = std::string("no terminal: standard output is not a terminal and /dev/tty cannot be "
                        "opened (") + std::strerror(errno) + ")";
    return false;
  }
  io.in = in;
  io.out = out;
  return true;
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(bool& hasColour) {
  std::string error;
  TerminalIo io;
  const char* type = std::getenv("TERM");
  io.multiplexer = InsideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), type ? type : "");
  io.trueColour = WantsTrueColour(std::getenv("COLORTERM"));
  if (!ChooseTerminal(io, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  auto backend = OpenTerminalBackend(io, hasColour, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return backend;
}

}  // namespace pc
