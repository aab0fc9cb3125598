// The terminal backend on a pseudo-terminal: what it sends, what it reads,
// and the terminal modes it leaves behind.
#include "platform/term/terminal.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>
#include <termios.h>

#include "ptyterminal.h"

namespace {

using term_testing::PtyTerminal;

// A screen with frames, text and several colours, like a program's.
pc::Screen VariedScreen() {
  pc::Screen s;
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int col = 1; col <= pc::kCols; ++col) {
      const bool edge = row == 1 || row == 24 || col == 1 || col == 80;
      s.Char(col, row) = edge ? 0xCD : static_cast<uint8_t>('a' + (col * 7 + row) % 26);
      s.Attr(col, row) = row == 25 ? 0x70 : 0x1E;
    }
  }
  return s;
}

class TerminalBackendTest : public ::testing::Test {
 protected:
  // Opens the backend on a pty of the given size and reads its start-up.
  void Open(int cols = 80, int rows = 25, const std::string& type = "xterm-256color",
            bool trueColour = false) {
    pty = std::make_unique<PtyTerminal>(cols, rows);
    ASSERT_TRUE(pty->ok());
    bool hasColour = false;
    std::string error;
    pc::TerminalIo io = pty->Io(type);
    io.trueColour = trueColour;
    backend = pc::OpenTerminalBackend(io, hasColour, error);
    ASSERT_TRUE(backend) << error;
    pty->Drain();
  }
  // Presents a screen and returns what went to the terminal.
  std::string Show(const pc::Screen& s, bool mono = false) {
    backend->Present(s, cursor, mono);
    return pty->Drain();
  }
  // Waits (up to a few seconds) for a key the pty has been given.
  bool PollSoon(uint16_t& word) {
    for (int i = 0; i < 200; ++i) {
      if (backend->PollKey(word)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  termios Modes() const {
    termios t{};
    tcgetattr(fileno(pty->Io().out), &t);
    return t;
  }

  std::unique_ptr<PtyTerminal> pty;
  std::unique_ptr<pc::Backend> backend;
  pc::Cursor cursor{.col = 1, .row = 1, .start = 6, .end = 7, .hidden = true};
};

TEST_F(TerminalBackendTest, SendsOnlyTheCellsThatChanged) {
  Open();
  pc::Screen s = VariedScreen();
  const std::string first = Show(s);
  EXPECT_NE(first.find("\u2550\u2550\u2550"), std::string::npos);  // the frame, as UTF-8
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(Show(s), "");  // nothing changed, nothing sent
  s.Char(40, 12) = 'X';
  const std::string one = Show(s);
  EXPECT_NE(one.find('X'), std::string::npos);
  EXPECT_LT(one.size(), 64u) << one;  // one cell, not a row or the screen
}

TEST_F(TerminalBackendTest, CodePage437GoesOutAsUtf8) {
  Open();
  pc::Screen s = VariedScreen();
  for (int c = 0; c < 256; ++c) s.Char(1 + c % 78 + 1, 2 + c / 78) = static_cast<uint8_t>(c);
  const std::string out = Show(s);
  for (const char* glyph : {"\u263A", "\u2302", "\u2593", "\u2554", "\u00DF", "\u25A0"})
    EXPECT_NE(out.find(glyph), std::string::npos) << glyph;
}

TEST_F(TerminalBackendTest, ColoursFollowTheTerminal) {
  struct Case {
    const char* type;
    bool mono;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", false, {"38;5;227", "48;5;19"}, {}},  // VGA palette
      {"rxvt-unicode", false, {"38;5;11m", "48;5;4m"}, {"38;5;227"}},  // 88: ANSI, red/blue swapped
      {"screen", false, {"33m", "44m"}, {"38;5;"}},                    // 8 colours
      {"xterm-256color", true, {}, {"38;5;", "48;5;", "[37m", "[44m"}},  // mono adapter
  };
  for (const Case& c : cases) {
    Open(80, 25, c.type);
    const std::string out = Show(VariedScreen(), c.mono);
    for (const auto& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << c.type << " " << p;
    for (const auto& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << c.type << " " << a;
    backend.reset();
  }
}

// COLORTERM=truecolor: the exact palette in 24-bit codes, also where
// terminfo knows 8 colours; without it the nearest of the terminal's own
// (brown is dark yellow on 8); a monochrome adapter stays monochrome.
TEST_F(TerminalBackendTest, TwentyFourBitColourWhereColortermAsksForIt) {
  struct Case {
    const char* type;
    bool trueColour, mono;
    std::vector<std::string> present, absent;
  };
  const std::string brownOnGrey = "38;2;170;85;0;48;2;170;170;170m";
  const std::vector<Case> cases = {
      {"xterm-256color", true, false, {brownOnGrey, "38;2;255;255;85;48;2;0;0;170m"}, {"38;5;"}},
      {"xterm", true, false, {brownOnGrey}, {"[33m", "38;5;"}},
      {"xterm-256color", false, false, {"38;5;130", "48;5;248"}, {"38;2;"}},
      {"xterm", false, false, {"[33m", "[47m"}, {"38;2;", "38;5;"}},
      {"xterm-256color", true, true, {}, {"38;2;", "38;5;"}},
  };
  pc::Screen s = VariedScreen();
  for (int col = 1; col <= pc::kCols; ++col) s.Attr(col, 3) = 0x76;  // brown on light grey
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.trueColour ? " truecolor" : "") + (c.mono ? " mono" : ""));
    Open(80, 25, c.type, c.trueColour);
    const std::string out = Show(s, c.mono);
    for (const auto& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p;
    for (const auto& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a;
    EXPECT_NE(out.find("\u2550\u2550\u2550"), std::string::npos);
    if (c.trueColour && !c.mono) {  // drawn by the program: still only what changed
      EXPECT_EQ(Show(s), "");
      pc::Screen one = s;
      one.Char(40, 12) = 'X';
      const std::string changed = Show(one);
      EXPECT_NE(changed.find("\x1b[12;40H"), std::string::npos) << changed;
      EXPECT_LT(changed.size(), 64u) << changed;
      cursor = {.col = 10, .row = 5, .start = 6, .end = 7, .hidden = false};
      EXPECT_TRUE(Show(one).ends_with("\x1b[5;10H"));  // the cursor shown where it stands
      cursor.hidden = true;
    }
    backend.reset();
  }
}

TEST_F(TerminalBackendTest, SmallTerminalShowsTheNotice) {
  Open(60, 20);
  const std::string out = Show(VariedScreen());
  EXPECT_NE(out.find(pc::kTooSmallNotice), std::string::npos);
  EXPECT_EQ(out.find("\u2550"), std::string::npos);
}

// Keys typed while the notice stands are dropped, not acted on blind, also
// those still unread when the terminal grows back; then keys count again.
TEST_F(TerminalBackendTest, KeysTypedWhileTooSmallAreDropped) {
  Open(60, 20);
  EXPECT_NE(Show(VariedScreen()).find(pc::kTooSmallNotice), std::string::npos);
  pty->Type("\r\r\x1b[3~y");  // Enter, Enter, Del, Y
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  uint16_t word = 0;
  EXPECT_FALSE(backend->PollKey(word)) << word;
  pty->Type("\r");  // not read before the resize
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(pty->Master(), TIOCSWINSZ, &size);
  raise(SIGWINCH);
  // x is typed once the screen is back.
  std::thread typist([&] {
    std::string seen;
    pollfd p{pty->Master(), POLLIN, 0};
    char buf[4096];
    while (seen.find("\u2550\u2550\u2550") == std::string::npos && poll(&p, 1, 5000) > 0) {
      const ssize_t n = read(pty->Master(), buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
    }
    pty->Type("x");
  });
  ASSERT_TRUE(backend->WaitKey(VariedScreen(), cursor, false, word));
  typist.join();
  EXPECT_EQ(word, 0x2D78);  // x, the first key after the resize
}

TEST_F(TerminalBackendTest, RefusesTerminalsThatCannotShowAScreen) {
  const std::pair<const char*, const char*> types[] = {
      {"dumb", "dumb"},
      {"no-such-terminal", "no-such-terminal"},
      {"x\x1b]2;owned\x07", "x\\x1b]2;owned\\x07"},  // shown escaped, never sent raw
  };
  for (const auto& [type, shown] : types) {
    PtyTerminal bad(80, 25);
    bool hasColour = false;
    std::string error;
    EXPECT_EQ(pc::OpenTerminalBackend(bad.Io(type), hasColour, error), nullptr) << type;
    EXPECT_NE(error.find(shown), std::string::npos) << error;
  }
}

TEST_F(TerminalBackendTest, KeysArriveAsBiosWords) {
  Open();
  uint16_t word = 0;
  EXPECT_FALSE(backend->PollKey(word));
  const std::vector<std::pair<std::string, uint16_t>> keys = {
      {"\x1b[1;5H", pc::key::CtrlHome}, {"\x1bOP", pc::key::F(1)}, {"\x1b", pc::key::Esc},
      {"\x1b[B", pc::key::Down},        {"a", 0x1E61},             {"\r", pc::key::Enter},
  };
  for (const auto& [bytes, expected] : keys) {
    pty->Type(bytes);
    ASSERT_TRUE(backend->WaitKey(VariedScreen(), cursor, false, word));
    EXPECT_EQ(word, expected) << bytes;
  }
  pty->Type("\x1b[6;5~");
  ASSERT_TRUE(PollSoon(word));
  EXPECT_EQ(word, pc::key::CtrlPgDn);
}

TEST_F(TerminalBackendTest, ResumeRepaintsTheWholeScreen) {
  Open();
  Show(VariedScreen());
  backend->Suspend();
  EXPECT_NE(pty->Drain().find("\x1b[?1049l"), std::string::npos);  // the shell's screen
  EXPECT_TRUE(Modes().c_lflag & ICANON);
  backend->Resume();
  const std::string out = pty->Drain();
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(out.find("\u2550\u2550\u2550"), std::string::npos);
  EXPECT_FALSE(Modes().c_lflag & ICANON);
}

// Without an alternate screen the last screen would stay under the shell's
// prompt: it is cleared, the cursor left top left, as the last thing sent.
TEST_F(TerminalBackendTest, WithoutAnAlternateScreenTheScreenIsClearedAtExit) {
  for (const auto& [type, cleared] : {std::pair{"linux", true}, std::pair{"vt100", true},
                                      std::pair{"xterm-256color", false}}) {
    Open(80, 25, type);
    Show(VariedScreen());
    backend->Shutdown(VariedScreen(), false);
    const std::string out = pty->Drain();
    EXPECT_EQ(out.ends_with("\x1b[H\x1b[J"), cleared) << type;
    EXPECT_EQ(out.find("\x1b[?1049l") == std::string::npos, cleared) << type;
    backend.reset();
  }
}

TEST_F(TerminalBackendTest, ShutdownGivesTheTerminalBack) {
  Open();
  Show(VariedScreen());
  EXPECT_FALSE(Modes().c_lflag & (ICANON | ECHO));
  backend->Shutdown(VariedScreen(), false);
  EXPECT_NE(pty->Drain().find("\x1b[?1049l"), std::string::npos);
  EXPECT_EQ(Modes().c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
}

}  // namespace
