// The title screen.
#include "survey/titlescreen.h"

#include <algorithm>
#include <array>
#include <string>

namespace survey {

namespace {

namespace colour = su::colour;

// The shadows of the raised labels are made from these three characters: a lower half-block beside
// the text, a run of upper half-blocks under it, and full blocks down a shadow column after its
// first cell.
constexpr uint8_t kLowerHalf = 220;
constexpr uint8_t kUpperHalf = 223;
constexpr uint8_t kFullBlock = 219;

// DrawFeatures puts label i at column 9, row 5 + 2i. Each label is 17 characters wide, so the
// eight of them fill rows 5 to 19 with a blank row between each pair.
constexpr std::array<const char*, 8> kFeatures = {
    "    Tree Map     ", "    Pie Chart    ", "   Disk Stats    ", "   Dup Finder    ",
    "   File Browse   ", "   Online Help   ", "  Custom Colors  ", "   Hidden Dirs   "};

// The credit: 11 blanks each, 24, 24 and 27 characters in all.
constexpr std::array<const char*, 3> kCredit = {"           The CVSU team",
                                                 "           source in the",
                                                 "           CVSU repository."};

// Every drawing step sets both colours, so no colour left by an earlier step carries into it.
void SetColours(pc::Machine& m, int fg, int bg) {
  pc::TextColor(m, fg);
  pc::TextBackground(m, bg);
}

// A double frame with its inside cleared, in the current colours.
void Panel(Program& p, int x1, int y1, int x2, int y2) {
  // The frame goes on the given rectangle. The window then shrinks by one cell on each side, so
  // ClrScr clears only the inside. Finally the full screen is made the window again, so later
  // coordinates are screen coordinates.
  su::DrawDoubleBox(p.su, x1, y1, x2, y2);
  pc::Window(p.m, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  pc::ClrScr(p.m);
  pc::Window(p.m, 1, 1, pc::kCols, pc::kRows);
}

// Name and date lines, and the feature panel with its eight labels.
void DrawFeatures(Program& p) {
  pc::Machine& m = p.m;
  SetColours(m, colour::Yellow, colour::Red);
  pc::GotoXY(m, 6, 1);
  pc::Write(m, "  Cairnview-Survey 2.33 ");
  pc::GotoXY(m, 6, 2);
  pc::Write(m, "        Sep 1990        ");
  SetColours(m, colour::Black, colour::LightGrey);
  // A label at column 9 ends at column 25. Its side shadow is at 26 and its under-shadow runs from
  // 10 to 26, all inside the frame's right edge at column 29.
  Panel(p, 6, 4, 29, 21);
  for (size_t i = 0; i < kFeatures.size(); ++i)
    DrawShadowedLabel(p, 9, 5 + 2 * static_cast<int>(i), colour::Black, colour::Green,
                      colour::Black, colour::LightGrey, kFeatures[i]);
}

// The contribution text and the credit in the text panel (38,11)-(73,18).
void DrawTextPanel(Program& p) {
  pc::Machine& m = p.m;
  pc::Window(m, 38, 11, 73, 18);
  SetColours(m, p.su.colours.NormalFg, p.su.colours.NormalBg);
  pc::ClrScr(m);
  // On a monochrome screen the first line is a rule of 32 copies of one character after two
  // blanks; otherwise the line stays empty. Either way the text below starts on the second row.
  pc::WriteLn(m, p.MonochromeScreen ? "  " + std::string(32, '\xC4') : std::string());
  pc::WriteLn(m, "  If you find this program useful,");
  pc::WriteLn(m, "  then I would greatly appreciate");
  pc::WriteLn(m, "  a contribution of any amount.");
  pc::WriteLn(m);
  pc::TextColor(m, colour::Yellow);
  pc::WriteLn(m, kCredit[0]);
  pc::WriteLn(m, kCredit[1]);
  // This is the window's eighth line and the window is 8 rows tall (11 to 18). Write leaves the
  // cursor there, where a line feed would scroll the panel up one row.
  pc::Write(m, kCredit[2]);
}

}  // namespace

void DrawShadowedLabel(Program& p, int column, int row, int textFg, int textBg, int shadowFg,
                       int shadowBg, std::string_view text) {
  pc::Machine& m = p.m;
  pc::GotoXY(m, column, row);
  // On a monochrome screen the colours passed in are ignored and no shadow is drawn.
  if (p.MonochromeScreen) {
    SetColours(m, colour::LightGrey, colour::Black);
    pc::Write(m, text);
    return;
  }
  SetColours(m, textFg, textBg);
  pc::Write(m, text);
  SetColours(m, shadowFg, shadowBg);
  pc::Write(m, std::string(1, static_cast<char>(kLowerHalf)));
  pc::GotoXY(m, column + 1, row + 1);
  // The under-shadow starts one column right and one row down, at most 67 cells long. For example,
  // a 17-character label at (9,5) gets its side shadow at column 26 and 17 upper half-blocks on
  // row 6, columns 10 to 26.
  pc::Write(m, std::string(std::min<size_t>(text.size(), 67), static_cast<char>(kUpperHalf)));
}

void DrawShadowColumn(Program& p, int column, int row, int height) {
  if (p.MonochromeScreen) return;
  for (int i = 1; i <= height; ++i) {
    pc::GotoXY(p.m, column, row + i);
    pc::Write(p.m, std::string(1, static_cast<char>(i == 1 ? kLowerHalf : kFullBlock)));
  }
}

void DrawTitleScreen(Program& p) {
  pc::Machine& m = p.m;
  pc::Window(m, 1, 1, pc::kCols, pc::kRows);
  SetColours(m, colour::LightGrey, colour::Black);
  pc::ClrScr(m);
  DrawFeatures(p);
  SetColours(m, colour::Black, colour::Cyan);
  Panel(p, 33, 1, 79, 21);
  DrawTextPanel(p);
  pc::Window(m, 1, 1, pc::kCols, pc::kRows);
  DrawShadowedLabel(p, 38, 19, colour::Black, colour::Blue, colour::Black, colour::Cyan,
                    std::string(36, ' '));
  // This runs after the label, so it draws in the label's shadow colours, black on cyan, which are
  // still current. Its full block at row 19 replaces the label's half-block side shadow at column
  // 74.
  DrawShadowColumn(p, 74, 10, 9);
  // From here on, coordinates are relative to columns 36-78, rows 2-20. The label at (3,1)
  // therefore lands at screen column 38, row 2, in line with the text panel below.
  pc::Window(m, 36, 2, 78, 20);
  DrawShadowedLabel(p, 3, 1, colour::White, colour::Blue, colour::Black, colour::Cyan,
                    " Reading :");
  pc::WriteLn(m);
}

}  // namespace survey
