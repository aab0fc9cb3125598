// The terminal backend showing the graphics picture on a pseudo-terminal
// whose answers to the graphics queries are typed in beforehand: sixel,
// kitty or half-blocks, keys typed during the questions kept, and the text
// screen drawn again when the picture goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/graphics.h"
#include "platform/term/terminal.h"
#include "ptyterminal.h"

namespace {

struct Case {
  const char* terminal;
  std::string answers;
  std::string picture;  // what the picture's bytes start with
  std::string leaving;  // sent when the picture goes ("" for nothing special)
};

pc::Screen LetterScreen() {
  pc::Screen s;
  for (int row = 1; row <= pc::kRows; ++row)
    for (int col = 1; col <= pc::kCols; ++col) {
      s.Char(col, row) = 'Q';
      s.Attr(col, row) = 0x1E;
    }
  return s;
}

TEST(TerminalGraphics, ShowsTheFormTheTerminalOffersAndBringsTheTextBack) {
  const Case cases[] = {
      {"sixel", "x\x1b[?63;1;4c", "\x1bP", ""},
      {"kitty", "x\x1b_Gi=31;OK\x1b\\\x1b[?62;c", "\x1b_Ga=T,f=100", "\x1b_Ga=d,d=I"},
      {"neither", "x\x1b[?1;2c", "\u2580", ""},
      {"no answer", "x", "\u2580", ""},
  };
  pc::Framebuffer fb = pc::MakeFramebuffer(pc::kGraphWidth, pc::kVgaHeight, pc::kVgaAspect);
  pc::DrawLine(fb, 0, 0, 639, 479, 14);
  pc::DrawText(fb, 240, 15, "TITLE", 2);
  const pc::Cursor cursor{.col = 1, .row = 1, .start = 6, .end = 7, .hidden = true};
  for (const Case& c : cases) {
    term_testing::PtyTerminal pty(80, 25);
    ASSERT_TRUE(pty.ok());
    bool colour = false;
    std::string error;
    auto backend = pc::OpenTerminalBackend(pty.Io(), colour, error);
    ASSERT_TRUE(backend) << error;
    backend->Present(LetterScreen(), cursor, false);
    pty.Drain();
    pty.Type(c.answers);
    backend->ShowFrame(&fb);
    uint16_t word = 0;
    ASSERT_TRUE(backend->WaitKey(LetterScreen(), cursor, false, word)) << c.terminal;
    EXPECT_EQ(word, 0x2D78) << c.terminal;  // the x typed during the questions
    const std::string shown = pty.Drain();
    EXPECT_NE(shown.find("\x1b[c"), std::string::npos) << c.terminal;  // it asked
    EXPECT_NE(shown.find(c.picture), std::string::npos) << c.terminal;
    if (c.picture == "\u2580") {
      EXPECT_NE(shown.find("TITLE"), std::string::npos) << c.terminal;
    }
    EXPECT_EQ(shown.find("QQQ"), std::string::npos) << c.terminal;
    backend->Present(LetterScreen(), cursor, false);  // no new picture bytes
    EXPECT_EQ(pty.Drain().find(c.picture == "\u2580" ? "\x1bP" : c.picture), std::string::npos);
    backend->ShowFrame(nullptr);
    backend->Present(LetterScreen(), cursor, false);
    const std::string back = pty.Drain();
    if (!c.leaving.empty()) {
      EXPECT_NE(back.find(c.leaving), std::string::npos) << c.terminal;
    }
    EXPECT_NE(back.find(std::string(80, 'Q')), std::string::npos) << c.terminal;
    backend->Shutdown(LetterScreen(), false);
  }
}

}  // namespace
