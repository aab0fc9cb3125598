// The help page.
#include "reports/help.h"

#include <string>

#include "screenutil/screenutil.h"
#include "ui/kit_window.h"

namespace reports {

namespace {

// Written in order into the window of WriteText, line i on screen row 3 + i from column 5. The 18
// lines fill rows 3 to 20 exactly, so the emphasis tables below depend on this text: changing a
// line means moving its entries too.
constexpr std::string_view kHelpLines[] = {
    " Use the UP and DOWN ARROW KEYS, as well as PGUP, PGDN,HOME, and END",
    " to scroll through the directory map (if your disk has more",
    " directories that can fit in the main widow).",
    "",
    " Hitting ENTER from the main screen will give you a summary of",
    " the highlighted directory - displaying a scrolling window of",
    " files and sizes, grouped by EXTENSION.",
    "",
    " Hitting ENTER again gives a another window of all files",
    " with the selected extension.",
    "",
    " Hitting ENTER again will allow you to BROWSE the highlighted file,",
    " provided you have a browse program called SHOW.COM/EXE in your PATH.",
    "",
    " Other keys: F2 - saves SUMMARY to disk.",
    "             F3 - shows DUPLICATE files.",
    "             F4 - shows PIECHART (EGA/VGA only!).",
    "            DEL - DELETES highlighted file (only from FILES WINDOW)",
};

// A run of cells picked out: absolute column and row, and its length.
struct Emphasis {
  int col, row, cells;
};

// The keys, in the first emphasis colour.
constexpr Emphasis kKeys[] = {
    {14, 3, 2},  {21, 3, 4},  {49, 3, 4},  {55, 3, 4},  {60, 3, 4},  {70, 3, 4},  {14, 7, 5},
    {14, 11, 5}, {14, 14, 5}, {18, 17, 2}, {18, 18, 2}, {18, 19, 2}, {17, 20, 3},
};

// The functions, in the second.
constexpr Emphasis kFunctions[] = {
    {26, 3, 10}, {34, 9, 10}, {52, 11, 9}, {44, 14, 6}, {48, 15, 12},
    {29, 17, 7}, {29, 18, 9}, {29, 19, 8}, {23, 20, 7},
};

// Indexes into the colour set's slot array.
constexpr int kTextSlot = 4, kBackSlot = 5, kKeySlot = 6, kFunctionSlot = 7;
// Used for both emphasis runs on a monochrome screen.
constexpr int kMonoEmphasis = 15;

// The panel's text in its colours: slots 4 on 5, or the normal colours on a
// monochrome screen.
void WriteText(const su::ScreenUtil& su, const HelpColours& c) {
  pc::Machine& m = *su.m;
  // One cell inside the frame that HelpScreen draws at (4, 2, 76, 21), so ClrScr below clears only
  // the inside.
  pc::Window(m, 5, 3, 75, 20);
  if (c.monochrome) {
    pc::TextColor(m, su.colours.NormalFg);
    pc::TextBackground(m, su.colours.NormalBg);
  } else {
    pc::TextColor(m, c.set.slot[kTextSlot]);
    pc::TextBackground(m, c.set.slot[kBackSlot]);
  }
  pc::ClrScr(m);
  const auto& lines = HelpLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    // The last line gets no line end, so nothing is written past row 20.
    if (i + 1 < lines.size()) pc::WriteLn(m, lines[i]);
    else pc::Write(m, lines[i]);
  }
}

void PaintEmphasis(pc::Machine& m, const HelpColours& c) {
  // The painted runs take slot 5's background in both modes.
  const int back = c.set.slot[kBackSlot];
  const int keys = c.monochrome ? kMonoEmphasis : c.set.slot[kKeySlot];
  const int functions = c.monochrome ? kMonoEmphasis : c.set.slot[kFunctionSlot];
  // Runs after the text is written, so the emphasis colours go over text already on screen.
  for (const Emphasis& e : kKeys) pc::KitPaintAttr(m, e.col, e.row, e.cells, keys, back);
  for (const Emphasis& e : kFunctions)
    pc::KitPaintAttr(m, e.col, e.row, e.cells, functions, back);
}

}  // namespace

std::span<const std::string_view> HelpLines() { return kHelpLines; }

void HelpScreen(su::ScreenUtil& su, const HelpColours& colours) {
  pc::Machine& m = *su.m;
  // Held for the whole function, so the screen goes back as it was when this goes out of scope.
  const su::SavedScreen saved(su);
  su::ShowHintLine(su, "Hit any key to Leave HELP");
  su::HideCursor(su);
  su::DrawSingleBox(su, 4, 2, 76, 21);
  WriteText(su, colours);
  PaintEmphasis(m, colours);
  pc::ReadKey(m);
  // An extended key arrives as 0 followed by its scan code, as GetCommand reads it. The second
  // read drops the scan code so it does not reach the map.
  if (pc::KeyPressed(m)) pc::ReadKey(m);
  // Puts back the full-screen window that WriteText narrowed.
  pc::Window(m, 1, 1, pc::kCols, pc::kRows);
}

}  // namespace reports
