// Screen services: start values, inverse text, hint line, frames, centred
// text, date and time, screen copies, tone and cursor.
#include <gtest/gtest.h>

#include <string>

#include "fake_backend.h"
#include "screenutil/screenutil.h"

namespace {

using testing_support::MakeTestMachine;
using testing_support::TestMachine;

// A fresh machine (colour unless asked) with the utilities started on it.
struct ScreenFixture {
  // InitScreenUtil runs after both members are built, so the colours and lines it sets follow the
  // machine's mono setting.
  explicit ScreenFixture(bool mono = false) : t(MakeTestMachine({}, mono)) {
    su::InitScreenUtil(su, t.m());
  }
  pc::Machine& m() { return t.m(); }
  // Characters of row y from column x, count cells.
  std::string Text(int x, int y, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(m().screen.Char(x + i, y));
    return s;
  }
  // Every cell a marker, so untouched cells can be told apart.
  void FillMarkers(char ch = '.', uint8_t attr = 0x4E) {
    for (int y = 1; y <= pc::kRows; ++y)
      for (int x = 1; x <= pc::kCols; ++x) {
        m().screen.Char(x, y) = static_cast<uint8_t>(ch);
        m().screen.Attr(x, y) = attr;
      }
  }
  TestMachine t;
  su::ScreenUtil su;
};

// On a mono display the alert colours become 15 on 0 and the normal ones 7 on 0. The three lines
// are 80 copies of one byte in every case.
TEST(ScreenUtil, StartValuesFollowTheDisplay) {
  const struct {
    bool mono;
    su::Colours expected;
  } cases[] = {
      {false, {.NormalFg = 11, .NormalBg = 1, .HintBg = 15, .AlertFg = 14, .AlertBg = 4}},
      {true, {.NormalFg = 7, .NormalBg = 0, .HintBg = 15, .AlertFg = 15, .AlertBg = 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mono ? "mono" : "colour");
    ScreenFixture f(c.mono);
    EXPECT_EQ(su::IsMonochrome(f.su), c.mono);
    EXPECT_EQ(f.su.colours.NormalFg, c.expected.NormalFg);
    EXPECT_EQ(f.su.colours.NormalBg, c.expected.NormalBg);
    EXPECT_EQ(f.su.colours.HintBg, c.expected.HintBg);
    EXPECT_EQ(f.su.colours.AlertFg, c.expected.AlertFg);
    EXPECT_EQ(f.su.colours.AlertBg, c.expected.AlertBg);
    EXPECT_EQ(f.su.SingleLine, std::string(80, '\xC4'));
    EXPECT_EQ(f.su.DoubleLine, std::string(80, '\xCD'));
    EXPECT_EQ(f.su.BlankLine, std::string(80, ' '));
  }
}

// Inverse text uses the colour variables as they are at the call and leaves
// NormalFg on NormalBg set, whatever was set before.
TEST(ScreenUtil, InverseTextAndHintLineLeaveNormalColours) {
  ScreenFixture f;
  f.su.colours.NormalFg = 14;
  f.su.colours.NormalBg = 4;
  f.su.colours.HintBg = 15;  // shows as 7
  // Odd colours set before the call show that it does not keep them. Afterwards the attribute is
  // 0x4E, which is NormalFg 14 in the low nibble on NormalBg 4 in the high one.
  pc::TextColor(f.m(), 2);
  pc::TextBackground(f.m(), 5);
  su::WriteInverseAt(f.su, 5, 3, "Hello");
  EXPECT_EQ(f.Text(5, 3, 5), "Hello");
  // 0x74 puts NormalBg 4 as the foreground on HintBg, which is shown as 7 in the background
  // nibble.
  for (int x = 5; x <= 9; ++x) EXPECT_EQ(f.m().screen.Attr(x, 3), 0x74) << x;
  EXPECT_EQ(f.m().text.attr, 0x4E);

  pc::TextColor(f.m(), 1);
  pc::TextBackground(f.m(), 3);
  su::ShowHintLine(f.su, "Esc to leave");
  EXPECT_EQ(f.m().screen.Attr(1, 25), 0x74);
  EXPECT_EQ(f.m().text.attr, 0x4E);
}

// The text is padded with blanks or cut to columns 1 to 79 of row 25. Column 80 keeps its marker,
// and rows 1 and 24 show that writing row 25 did not scroll. 0x71 is the fresh machine's NormalBg
// 1 on 7.
TEST(ScreenUtil, HintLineFillsColumns1To79Only) {
  // Cutting at 79 keeps all 70 a's and only 9 b's.
  const std::string longText = std::string(70, 'a') + std::string(30, 'b');  // 100 characters
  const struct {
    std::string text, shown;
  } cases[] = {
      {"", std::string(79, ' ')},
      {"F1 Help", "F1 Help" + std::string(72, ' ')},
      {std::string(79, 'z'), std::string(79, 'z')},
      {longText, longText.substr(0, 79)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    ScreenFixture f;
    f.FillMarkers();
    su::ShowHintLine(f.su, c.text);
    EXPECT_EQ(f.Text(1, 25, 79), c.shown);
    for (int x = 1; x <= 79; ++x) ASSERT_EQ(f.m().screen.Attr(x, 25), 0x71) << x;
    EXPECT_EQ(f.m().screen.Char(80, 25), '.');   // column 80 untouched
    EXPECT_EQ(f.m().screen.Attr(80, 25), 0x4E);
    EXPECT_EQ(f.Text(1, 1, 80), std::string(80, '.'));  // nothing scrolled
    EXPECT_EQ(f.Text(1, 24, 80), std::string(80, '.'));
  }
}

// The frame expected at (x, y): corners, edges and sides of the given kind,
// or the marker where no frame cell is.
char ExpectedFrameCell(int x, int y, int x1, int y1, int x2, int y2, const char* kind) {
  // kind: top-left, top-right, bottom-left, bottom-right, horizontal, vertical
  const bool left = x == x1, right = x == x2, top = y == y1, bottom = y == y2;
  const bool insideX = x > x1 && x < x2, insideY = y > y1 && y < y2;
  // Corners are tested first, so a cell that is both an edge and a side is drawn as a corner. The
  // kind string is read in the order listed above.
  if (top && left) return kind[0];
  if (top && right) return kind[1];
  if (bottom && left) return kind[2];
  if (bottom && right) return kind[3];
  // Edges and sides cover only cells strictly between the corners. In a box two cells wide, such
  // as 10 to 11, no edge cells exist.
  if ((top || bottom) && insideX) return kind[4];
  if ((left || right) && insideY) return kind[5];
  return '.';
}

// 0x1E is the current text colour 14 on background 1, not the su.colours normal pair (which would
// give 0x1B). Frames and erasing thus use the colours current at the call. The box from 1,1 to
// 80,24 leaves row 25 untouched, and 30,12 to 31,13 is corners only.
TEST(ScreenUtil, FramesCoverExactlyTheirCells) {
  using DrawFn = void (*)(su::ScreenUtil&, int, int, int, int);
  const struct {
    const char* name;
    DrawFn draw;
    const char* chars;
  } kinds[] = {
      {"single", su::DrawSingleBox, "\xDA\xBF\xC0\xD9\xC4\xB3"},
      {"double", su::DrawDoubleBox, "\xC9\xBB\xC8\xBC\xCD\xBA"},
      {"erase", su::EraseBox, "      "},
  };
  const struct {
    int x1, y1, x2, y2;
  } corners[] = {{7, 4, 74, 23}, {10, 5, 11, 9}, {10, 5, 20, 6}, {30, 12, 31, 13}, {1, 1, 80, 24}};
  for (const auto& k : kinds) {
    for (const auto& c : corners) {
      SCOPED_TRACE(std::string(k.name) + " " + std::to_string(c.x1) + "," + std::to_string(c.y1) +
                   "-" + std::to_string(c.x2) + "," + std::to_string(c.y2));
      ScreenFixture f;
      f.FillMarkers();
      pc::TextColor(f.m(), 14);
      pc::TextBackground(f.m(), 1);
      k.draw(f.su, c.x1, c.y1, c.x2, c.y2);
      for (int y = 1; y <= pc::kRows; ++y) {
        for (int x = 1; x <= pc::kCols; ++x) {
          const char want = ExpectedFrameCell(x, y, c.x1, c.y1, c.x2, c.y2, k.chars);
          ASSERT_EQ(f.m().screen.Char(x, y), static_cast<uint8_t>(want)) << x << "," << y;
          ASSERT_EQ(f.m().screen.Attr(x, y), want == '.' ? 0x4E : 0x1E) << x << "," << y;
        }
      }
    }
  }
}

// Only the outline is blanked. Rows 6 to 14 keep 39 'i' cells between the blanked sides, and 41 is
// 60 - 20 + 1.
TEST(ScreenUtil, EraseBoxRemovesAFrameAndKeepsItsInside) {
  ScreenFixture f;
  f.FillMarkers('i', 0x1B);
  su::DrawDoubleBox(f.su, 20, 5, 60, 15);
  su::EraseBox(f.su, 20, 5, 60, 15);
  for (int y = 5; y <= 15; ++y) {
    const std::string row = f.Text(20, y, 41);
    if (y == 5 || y == 15)
      EXPECT_EQ(row, std::string(41, ' ')) << y;
    else
      EXPECT_EQ(row, " " + std::string(39, 'i') + " ") << y;
  }
}

TEST(ScreenUtil, CentreTextStartsAtColumn40MinusHalfTheLength) {
  const struct {
    int length, column;
  } cases[] = {{36, 22}, {35, 23}, {1, 40}, {0, 40}, {79, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ScreenFixture f;
    f.FillMarkers();
    su::CentreText(f.su, std::string(c.length, 'c'), 10);
    EXPECT_EQ(f.Text(1, 10, 80), std::string(c.column - 1, '.') + std::string(c.length, 'c') +
                                     std::string(80 - c.column + 1 - c.length, '.'));
  }
}

// The year shows as its last two digits, so 2000 gives "00". Month and day get a leading zero.
TEST(ScreenUtil, DateShowsTwoDigitFields) {
  const struct {
    pc::DateTime when;
    const char* text;
  } cases[] = {
      {{1991, 5, 23, 21, 5, 0}, "DATE: 91/05/23"},
      {{2005, 3, 7, 0, 0, 0}, "DATE: 05/03/07"},
      {{2000, 12, 31, 0, 0, 0}, "DATE: 00/12/31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScreenFixture f;
    f.FillMarkers();
    f.m().config.fixedClock = c.when;
    su::ShowDate(f.su, 60, 1);
    // The 15th cell keeps its marker, so the text is exactly 14 characters. The cursor then moves
    // to column 1 of the next row.
    EXPECT_EQ(f.Text(60, 1, 15), std::string(c.text) + ".");
    EXPECT_EQ(pc::WhereX(f.m()), 1);  // the line end
    EXPECT_EQ(pc::WhereY(f.m()), 2);
  }
}

// The hour is right-aligned in 14 columns. 12 stays 12 PM, 13 becomes 1 PM, and hour 0 is shown as
// 0 AM.
TEST(ScreenUtil, TimeShowsTwelveHourClock) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {
      {12, 30, "      12:30 PM"}, {0, 30, "       0:30 AM"}, {9, 5, "       9:05 AM"},
      {21, 5, "       9:05 PM"},  {23, 59, "      11:59 PM"}, {11, 0, "      11:00 AM"},
      {13, 0, "       1:00 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScreenFixture f;
    f.FillMarkers();
    f.m().config.fixedClock = pc::DateTime{1991, 5, 23, c.hour, c.minute, 0};
    su::ShowTime(f.su, 60, 2);
    EXPECT_EQ(f.Text(60, 2, 15), std::string(c.text) + ".");
    EXPECT_EQ(pc::WhereX(f.m()), 1);
    EXPECT_EQ(pc::WhereY(f.m()), 3);
  }
}

TEST(ScreenUtil, RestoreScreenBringsBackTheSavedImage) {
  ScreenFixture f;
  f.FillMarkers('s', 0x2F);
  // A different byte in the last cell catches a copy that stops one cell short.
  f.m().screen.Char(80, 25) = 'L';
  su::ScreenImage image{};
  su::SaveScreen(f.su, image);
  const su::ScreenImage before = f.m().screen.bytes;
  pc::ClrScr(f.m());
  su::DrawDoubleBox(f.su, 1, 1, 80, 24);
  su::RestoreScreen(f.su, image);
  // The whole byte image is compared, so attributes must come back as well as characters.
  EXPECT_EQ(f.m().screen.bytes, before);
}

TEST(ScreenUtil, ToneRingsOnceForItsDuration) {
  ScreenFixture f;
  // FakeBackend counts bells and adds up the sleep milliseconds, so one call gives one bell and a
  // 250 ms wait. The frequency is not checked.
  su::Tone(f.su, 440, 250);
  EXPECT_EQ(f.t.backend->bells, 1);
  EXPECT_EQ(f.t.backend->slept, 250);
}

TEST(ScreenUtil, CursorShapes) {
  const struct {
    bool mono;
    uint16_t underline;
  } cases[] = {{false, 0x0607}, {true, 0x0B0C}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mono ? "mono" : "colour");
    ScreenFixture f(c.mono);
    pc::SetCursorShape(f.m(), 3, 9);
    su::HideCursor(f.su);
    EXPECT_EQ(pc::GetCursorShape(f.m()), 0x2309);  // hidden, shape kept
    su::UnderlineCursor(f.su);
    // The underline shape depends on the display, and UnderlineCursor also clears the hidden flag.
    EXPECT_EQ(pc::GetCursorShape(f.m()), c.underline);
    EXPECT_FALSE(f.m().cursor.hidden);
  }
}

}  // namespace
