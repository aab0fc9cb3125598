// The text driver: window, wrapping, scrolling, colours, clearing and line
// input.
#include <gtest/gtest.h>

#include <string>

#include "fake_backend.h"
#include "platform/core/machine.h"

namespace {

using testing_support::MakeTestMachine;
using testing_support::TestMachine;

// Every row filled with its own letter ('A' for row 1 ...) in attribute 0x4E.
void FillRows(pc::Machine& m) {
  // Rows and columns count from 1, as the driver does.
  for (int y = 1; y <= pc::kRows; ++y)
    for (int x = 1; x <= pc::kCols; ++x) {
      m.screen.Char(x, y) = static_cast<uint8_t>('A' + y - 1);
      m.screen.Attr(x, y) = 0x4E;
    }
}

// Reads count characters of row y starting at column x, in screen coordinates.
std::string Text(const pc::Machine& m, int x, int y, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(m.screen.Char(x + i, y));
  return s;
}

// The window used below: columns 11..20, rows 6..10.
void SmallWindow(pc::Machine& m) { pc::Window(m, 11, 6, 20, 10); }

TEST(TextDriver, WritingPastTheWindowsRightEdgeWraps) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  FillRows(m);
  SmallWindow(m);
  // Window-relative (9,1) is screen column 19, row 6. "a" and "b" fill columns 19 and 20, and "c"
  // wraps to column 11 of row 7.
  pc::GotoXY(m, 9, 1);
  pc::Write(m, "abc");
  // Columns 10 and 21 lie outside the window and keep their letters.
  EXPECT_EQ(Text(m, 10, 6, 12), std::string(9, 'F') + "abF");  // columns 10..21
  EXPECT_EQ(Text(m, 10, 7, 12), "Gc" + std::string(10, 'G'));
  // The cursor position is reported relative to the window.
  EXPECT_EQ(pc::WhereX(m), 2);
  EXPECT_EQ(pc::WhereY(m), 2);
}

TEST(TextDriver, LineEndOnTheLastWindowRowScrollsOnlyTheWindow) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  FillRows(m);
  SmallWindow(m);
  pc::TextColor(m, 14);
  pc::TextBackground(m, 1);
  // Row 5 of the window is its last row, screen row 10. "z" lands at column 11, and the line end
  // scrolls rows 7..10 up into 6..9, so the z ends up on row 9.
  pc::GotoXY(m, 1, 5);
  pc::WriteLn(m, "z");
  const std::string rows[] = {"GGGGGGGGGG", "HHHHHHHHHH", "IIIIIIIIII", "zJJJJJJJJJ", "          "};
  for (int y = 6; y <= 10; ++y) {
    SCOPED_TRACE(y);
    const char own = static_cast<char>('A' + y - 1);
    // Each window row now holds the letters of the row below it, and the new bottom row is blank.
    EXPECT_EQ(Text(m, 10, y, 12), own + rows[y - 6] + own);  // columns 10 and 21 untouched
  }
  EXPECT_EQ(m.screen.Attr(11, 10), 0x1E);  // the new row in the current colours
  // Rows above and below the window do not move.
  EXPECT_EQ(Text(m, 1, 5, 80), std::string(80, 'E'));
  EXPECT_EQ(Text(m, 1, 11, 80), std::string(80, 'K'));
  EXPECT_EQ(pc::WhereX(m), 1);
  // After the scroll the cursor stays on the last window row, at its first column.
  EXPECT_EQ(pc::WhereY(m), 5);
}

TEST(TextDriver, WritingTheLastCellOfTheScreenScrollsIt) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  FillRows(m);
  // With no window set, the last cell of the screen is (80,25).
  pc::GotoXY(m, 80, 25);
  pc::Write(m, "Q");
  // Writing that cell scrolls the whole screen up one row: row 1 now holds B, Q moves up with row
  // 25, and a blank row comes in at the bottom.
  EXPECT_EQ(Text(m, 1, 1, 80), std::string(80, 'B'));
  EXPECT_EQ(Text(m, 1, 24, 80), std::string(79, 'Y') + "Q");
  EXPECT_EQ(Text(m, 1, 25, 80), std::string(80, ' '));
}

TEST(TextDriver, ColourRules) {
  const struct {
    const char* what;
    int fg, bg;
    uint8_t attr;
  } cases[] = {
      {"plain", 14, 1, 0x1E},
      {"background keeps three bits", 11, 15, 0x7B},
      {"background 9 is blue", 7, 9, 0x17},
      {"blink bit kept", 14 + 128, 4, 0xCE},
      {"any colour above 15 blinks in its low four bits", 27, 0, 0x8B},
      {"16 is black, blinking", 16, 2, 0xA0},
      {"127 is white, blinking", 127, 0, 0x8F},
      {"15 does not blink", 15, 0, 0x0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = MakeTestMachine({});
    pc::TextColor(t.m(), c.fg);
    pc::TextBackground(t.m(), c.bg);
    EXPECT_EQ(t.m().text.attr, c.attr);
    pc::TextBackground(t.m(), c.bg);  // the other order gives the same
    pc::TextColor(t.m(), c.fg);
    EXPECT_EQ(t.m().text.attr, c.attr);
  }
}

TEST(TextDriver, ClearingStaysInsideTheWindow) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  FillRows(m);
  SmallWindow(m);
  pc::TextBackground(m, 2);
  // Window-relative (5,2) is screen column 15, row 7. Clearing to the end of the line blanks
  // columns 15..20, the window's right edge, and leaves column 21.
  pc::GotoXY(m, 5, 2);
  pc::ClrEol(m);
  EXPECT_EQ(Text(m, 10, 7, 12), "GGGGG      G");
  // The cleared cells take background 2 over the default colour 7.
  EXPECT_EQ(m.screen.Attr(15, 7), 0x27);
  // Clearing to the end of the line does not move the cursor.
  EXPECT_EQ(pc::WhereX(m), 5);

  // Clears only the window and puts the cursor at its top-left cell, screen (11,6).
  pc::ClrScr(m);
  for (int y = 5; y <= 11; ++y) {
    SCOPED_TRACE(y);
    const std::string own(1, static_cast<char>('A' + y - 1));
    const bool in = y >= 6 && y <= 10;
    EXPECT_EQ(Text(m, 10, y, 12), own + (in ? std::string(10, ' ') : std::string(10, own[0])) + own);
  }
  EXPECT_EQ(m.cursor.col, 11);
  EXPECT_EQ(m.cursor.row, 6);
}

TEST(TextDriver, GotoOutsideTheWindowIsIgnored) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  SmallWindow(m);
  pc::GotoXY(m, 3, 2);
  const struct {
    int x, y;
  } outside[] = {{11, 1}, {1, 6}, {0, 1}, {1, 0}, {-3, 2}, {81, 1}};
  for (const auto& o : outside) {
    pc::GotoXY(m, o.x, o.y);
    EXPECT_EQ(pc::WhereX(m), 3) << o.x << "," << o.y;
    EXPECT_EQ(pc::WhereY(m), 2) << o.x << "," << o.y;
  }
  // Window-relative (10,5) is its bottom-right cell, screen (20,10).
  pc::GotoXY(m, 10, 5);
  EXPECT_EQ(m.cursor.col, 20);
  EXPECT_EQ(m.cursor.row, 10);
}

TEST(TextDriver, ControlCharactersActAsTheConsole) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  pc::GotoXY(m, 1, 3);
  // The backspace moves back onto c, which X overwrites. The carriage return goes to column 1,
  // where Y overwrites a. The bell sounds once and prints nothing.
  pc::Write(m, "abc\bX\rY\a");
  EXPECT_EQ(Text(m, 1, 3, 4), "YbX ");
  EXPECT_EQ(t.backend->bells, 1);
  pc::Write(m, "\n");
  EXPECT_EQ(pc::WhereX(m), 2);  // a line feed keeps the column
  EXPECT_EQ(pc::WhereY(m), 4);
}

TEST(TextDriver, ReadLnEchoesAndRubsOut) {
  namespace key = pc::key;
  // A backspace on an empty line is ignored. The later backspace rubs out the c.
  auto t = MakeTestMachine({key::Backspace, key::ForChar('a'), key::ForChar('b'), key::ForChar('c'),
                            key::Backspace, key::ForChar('d'), key::Enter});
  pc::Machine& m = t.m();
  pc::GotoXY(m, 5, 2);
  EXPECT_EQ(pc::ReadLn(m), "abd");
  // The text is echoed from column 5, and the rubbed-out cell is blanked.
  EXPECT_EQ(Text(m, 1, 2, 9), "    abd  ");
  // Enter moves the cursor to the start of the next line.
  EXPECT_EQ(pc::WhereX(m), 1);
  EXPECT_EQ(pc::WhereY(m), 3);
  // Every scripted key is consumed.
  EXPECT_EQ(t.backend->KeysLeft(), 0u);
}

}  // namespace
