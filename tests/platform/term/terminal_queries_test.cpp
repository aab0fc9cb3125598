// The graphics queries on a pseudo-terminal: what is asked inside a
// multiplexer, and where the keys typed around the questions go.  The
// terminal's answers are typed in beforehand, or late, or in pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/account.h"
#include "platform/core/graphics.h"
#include "platform/core/headless.h"
#include "platform/term/terminal.h"
#include "platform/term/termquery.h"
#include "ptyterminal.h"

namespace {

using term_testing::PtyTerminal;

class ChartQueries : public ::testing::Test {
 protected:
  void Open(const std::string& type = "xterm-256color", bool multiplexer = false) {
    backend.reset();  // the terminal it drew on goes next
    pty = std::make_unique<PtyTerminal>(80, 25);
    ASSERT_TRUE(pty->ok());
    pc::TerminalIo io = pty->Io(type);
    io.multiplexer = multiplexer;
    bool colour = false;
    std::string error;
    backend = pc::OpenTerminalBackend(io, colour, error);
    ASSERT_TRUE(backend) << error;
    backend->Present(screen, cursor, false);
  }
  // The chart's picture goes up: the questions, the answers already typed.
  void ChartOn() { backend->ShowFrame(&frame); }
  void ChartOff() {
    backend->ShowFrame(nullptr);
    backend->Present(screen, cursor, false);
  }
  uint16_t Key() {
    uint16_t word = 0;
    EXPECT_TRUE(backend->WaitKey(screen, cursor, false, word));
    return word;
  }
  bool KeyWaiting() {
    uint16_t word = 0;
    return backend->PollKey(word);
  }

  pc::Framebuffer frame = pc::MakeFramebuffer(pc::kGraphWidth, pc::kVgaHeight, pc::kVgaAspect);
  pc::Screen screen;
  pc::Cursor cursor{.col = 1, .row = 1, .start = 6, .end = 7, .hidden = true};
  std::unique_ptr<PtyTerminal> pty;
  std::unique_ptr<pc::Backend> backend;
};

TEST(Multiplexer, ToldByItsVariablesOrTheTerminalType) {
  struct Case {
    const char *tmux, *sty, *type;
    bool inside;
  };
  const Case cases[] = {
      {"/tmp/tmux-1000/default,42,0", nullptr, "xterm-256color", true},
      {nullptr, "1234.pts-0.host", "xterm", true},
      {nullptr, nullptr, "screen-256color", true},
      {nullptr, nullptr, "tmux-256color", true},
      {nullptr, nullptr, "screen", true},
      {"", "", "xterm-256color", false},  // set but empty: not inside
      {nullptr, nullptr, "xterm-kitty", false},
      {nullptr, nullptr, "linux", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::InsideMultiplexer(c.tmux, c.sty, c.type), c.inside) << c.type;
  const std::string inside = pc::GraphicsQueries(true);
  EXPECT_EQ(inside, "\x1b[14t\x1b[c");
  EXPECT_NE(pc::GraphicsQueries(false).find("\x1b_G"), std::string::npos);
}

// Bytes held at a pause: a lone Esc or a key cut short are keys after all;
// the beginning of an answer stays held for its rest; Alt-_ and what
// follows it are keys, not an answer that never ends.
TEST(Replies, HeldPiecesAtAPause) {
  struct Case {
    std::string bytes, keys, released, rest;
  };
  const Case cases[] = {
      {"\x1b", "", "\x1b", ""},
      {"\x1b[1;5", "", "\x1b[1;5", ""},
      {"\x1b[?6", "", "", "2c"},
      {"\x1b[4;600;8", "", "", "00t"},
      {"\x1b_Gi=31;O", "", "", "K\x1b\\"},
      {"\x1b_x", "\x1b_x", "", ""},
      {"\x1b_Gab\x1b[A", "\x1b_Gab\x1b[A", "", ""},
      {"\x1b_G" + std::string(300, 'a'), "\x1b_G" + std::string(300, 'a'), "", ""},
  };
  for (const Case& c : cases) {
    pc::ReplyMatcher m;
    EXPECT_EQ(m.Feed(c.bytes), c.keys) << pc::ShownHostText(c.bytes);
    EXPECT_EQ(m.HoldsKeys(), !c.released.empty()) << pc::ShownHostText(c.bytes);
    EXPECT_EQ(m.ReleaseKeys(), c.released) << pc::ShownHostText(c.bytes);
    EXPECT_EQ(m.Feed(c.rest), "") << pc::ShownHostText(c.bytes);
    EXPECT_EQ(m.Flush(), "") << pc::ShownHostText(c.bytes);
  }
}

// tmux and screen take an APC or OSC string for a title: inside them the
// program sends none, from start to end, chart included.
TEST_F(ChartQueries, InsideAMultiplexerNothingThatSetsATitle) {
  struct Case {
    const char* type;
    bool multiplexer;
  };
  for (const Case c : {Case{"tmux-256color", false}, Case{"screen", false},
                       Case{"xterm-256color", true}}) {
    SCOPED_TRACE(c.type);
    Open(c.type, c.multiplexer);
    pty->Type("\x1b[?1;2c");
    ChartOn();
    pty->Type("\r");
    EXPECT_EQ(Key(), pc::key::Enter);
    ChartOff();
    backend->Shutdown(screen, false);
    const std::string sent = pty->Drain();
    EXPECT_NE(sent.find("\x1b[14t\x1b[c"), std::string::npos);
    for (const char* title : {"\x1b_", "\x1b]", "\x1bk", "\x1bP"})
      EXPECT_EQ(sent.find(title), std::string::npos) << pc::ShownHostText(title);
    backend.reset();
  }
}

// Keys typed while the questions are out reach the chart; what it leaves
// unread goes with it, never to the screen after it (a second Esc there
// would end the program).
TEST_F(ChartQueries, KeysTypedDuringTheQuestionsAreTheChartsAlone) {
  Open();
  pty->Type("\rx\x1b\x1b\x1b[?62;c");  // Enter x Esc Esc, then the answer
  ChartOn();
  EXPECT_EQ(Key(), pc::key::Enter);
  ChartOff();
  EXPECT_FALSE(KeyWaiting());
  pty->Type("\x1b");  // typed at the screen: its own again
  EXPECT_EQ(Key(), pc::key::Esc);
}

// A terminal that answers after the wait, or whose answer comes in pieces
// across it: no part of an answer is a key, on the chart or after it.
TEST_F(ChartQueries, LateOrSplitAnswersAreNoKeys) {
  struct Case {
    const char* what;
    std::string before, after;  // typed before the wait ends, and after it
  };
  const Case cases[] = {
      {"late", "", "\x1b_Gi=31;OK\x1b\\\x1b[4;600;800t\x1b[?62;4c"},
      {"attributes split", "\x1b[?62;", "4c"},
      {"kitty split", "\x1b_Gi=31;O", "K\x1b\\\x1b[?62;c"},
      {"pixel size split", "\x1b[4;600;", "800t\x1b[?62;c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    pty->Type(c.before);
    ChartOn();  // waits its time: no finished answer comes
    EXPECT_FALSE(KeyWaiting());
    pty->Type(c.after + "x");
    EXPECT_EQ(Key(), 0x2D78);  // x, nothing before it
    ChartOff();
    EXPECT_FALSE(KeyWaiting());
    backend.reset();
  }
}

}  // namespace
