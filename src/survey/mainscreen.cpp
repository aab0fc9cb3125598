// The main screen: the directory map with its header, frame and totals.
#include "survey/mainscreen.h"

#include <algorithm>
#include <array>
#include <span>

namespace survey {

namespace {

constexpr char kTitle[] = "CAIRNVIEW-SURVEY     ";
constexpr char kVersion[] = " V2.33";
constexpr char kCredit[] = "by the CVSU team";  // 16 characters
constexpr char kLiftedMark[] = "UNLIMITED";          // in columns 3-11 of row 2
constexpr int kLiftedMarkColumn = 3;
constexpr char kHeading1[] = "                                               % of   % of";
constexpr char kHeading2[] = "    Directory                  Bytes   Files  total   used";

using su::LeftFilled;
using su::RightAligned;

// A percentage: two decimals, at least 3 characters, right-aligned in 5,
// then "%" (100.00 and more take one character more).  From 1,000 on, which
// only sparse files larger than their drive reach, ">999.9%" stands in the
// width of "100.00%" rather than a figure the next column would cut.
std::string PercentText(double value) {
  std::string text = su::RealToText(value, 2);
  if (text.size() > 6) return ">999.9%";
  if (text.size() < 3) text = RightAligned(text, 3);
  return RightAligned(text, 5) + "%";
}

// The bytes grouped by commas when they fit their 10 characters, else the
// value in units.
std::string BytesField(const DirEntry& e) {
  const std::string grouped = su::LongToGroupedText(e.Bytes);
  if (grouped.size() <= 10) return RightAligned(grouped, 10);
  return RightAligned(su::FitNumber(e.Bytes, 10, true), 10);
}

std::string FilesField(const DirEntry& e) {
  return RightAligned(su::FitNumber(e.FileCount, 4, false), 4);
}

}  // namespace

int MapLines(const DirTable& table) { return std::min(kMapMaxLines, table.Count); }

std::string MapRow(const DirEntry& e) {
  const std::string row = LeftFilled(e.TreeText, 25) + BytesField(e) + "  " + FilesField(e) +
                          "  " + PercentText(e.PercentOfTotal) + " " +
                          PercentText(e.PercentOfUsed);
  return LeftFilled(row, kMapWidth);
}

ListRows MapRows(const Program& p) {
  return {p.dirs.Count, [&p](int32_t item) { return MapRow(p.dirs.rows[item]); }};
}

void ShowMainHint(Program& p) {
  std::string text = " ESC=Exit  F1=HELP    Use: ";
  text += '\x18';
  text += ' ';
  text += '\x19';
  text += " PgUp PgDn Home End ";
  text += '\x11';
  text += '\xD9';
  text += "  F2=SAVE  F3=DUPS  F4=PIE";
  su::ShowHintLine(p.su, text);
}

namespace {

// Row 1 and 2: title, version, credit, drive label, date and time; under
// the drive label, the mark of a run with the limits lifted.
void DrawHeader(Program& p) {
  pc::Machine& m = p.m;
  const su::Colours& c = p.su.colours;
  pc::TextColor(m, p.colours.slot[12]);
  su::CentreText(p.su, kTitle, 1);
  pc::GotoXY(m, pc::WhereX(m) - 5, pc::WhereY(m));
  pc::TextColor(m, c.NormalFg);
  pc::Write(m, kVersion);
  pc::TextBackground(m, c.NormalBg);
  su::CentreText(p.su, kCredit, 2);
  if (p.LimitsLifted) {
    pc::GotoXY(m, kLiftedMarkColumn, 2);
    pc::Write(m, kLiftedMark);
  }
  su::WriteInverseAt(p.su, 2, 1, std::string(" Drive ") + p.SurveyDrive + " ");
  su::ShowDate(p.su, 67, 1);
  su::ShowTime(p.su, 67, 2);
}

// The two heading lines and the double frame around the list window.
void DrawFrame(Program& p, int lines) {
  pc::GotoXY(p.m, 9, 3);
  pc::Write(p.m, kHeading1);
  pc::GotoXY(p.m, 9, 4);
  pc::Write(p.m, kHeading2);
  su::DrawDoubleBox(p.su, 8, 5, 71, 6 + lines);
}

// Clears the list area in the normal colours and gives the whole screen
// back as the window, which puts the cursor at (1, 1).
void ClearListArea(Program& p, int lines) {
  pc::Machine& m = p.m;
  pc::TextColor(m, p.su.colours.NormalFg);
  pc::TextBackground(m, p.su.colours.NormalBg);
  pc::Window(m, kMapLeft, kMapTop, 69, kMapTop - 1 + lines);
  pc::ClrScr(m);
  pc::Window(m, 1, 1, pc::kCols, pc::kRows);
}

}  // namespace

namespace {

// The three totals of row 24 (total, used, free) as texts for the widths
// given: in bytes when all fit, otherwise all in the smallest 1024-based
// unit in which each fits, so the three stay comparable at a glance.
std::array<std::string, 3> TotalsTexts(const std::array<int64_t, 3>& values,
                                       const std::array<int, 3>& widths) {
  std::array<std::string, 3> texts;
  for (int power = 0; power <= 4; ++power) {
    bool allFit = true;
    for (int i = 0; i < 3; ++i) {
      texts[i] = power == 0 ? su::LongToGroupedText(values[i]) : su::GroupedInUnit(values[i], power);
      allFit = allFit && static_cast<int>(texts[i].size()) <= widths[i];
    }
    if (allFit) break;
  }
  for (auto& t : texts) t = RightAligned(t, 11);
  return texts;
}

}  // namespace

void DrawTotals(Program& p, int64_t total, int64_t free) {
  pc::Machine& m = p.m;
  const int64_t used = total - free;
  const double full = total > 0 ? static_cast<double>(used) / static_cast<double>(total) * 100 : 0;
  // A drive that does not tell its size (a scan file without it) is not
  // shown as empty.
  std::string percent = total > 0 ? su::RealToText(full, 2) : std::string(4, ' ');
  if (percent.size() < 2) percent = RightAligned(percent, 2);
  // Used ends before column 43, where the available part begins; the
  // available part ends by column 79 so the line end cannot scroll.
  const int availWidth = std::min<int>(13, 18 - static_cast<int>(percent.size()));
  const auto texts = TotalsTexts({total, used, free}, {13, 12, availWidth});
  pc::GotoXY(m, 3, 24);
  pc::WriteLn(m, "Total " + texts[0]);
  pc::GotoXY(m, 23, 24);
  pc::WriteLn(m, "-  Used " + texts[1] + "       ");
  pc::TextColor(m, p.colours.slot[12]);
  pc::GotoXY(m, 43, 24);
  pc::WriteLn(m, " = Avail " + texts[2] + "  (" + percent + "% full)");
  pc::TextColor(m, p.su.colours.NormalFg);
}

void DrawMainScreen(Program& p) {
  pc::Machine& m = p.m;
  pc::Window(m, 1, 1, pc::kCols, pc::kRows);
  if (!p.MonochromeScreen) {
    pc::TextColor(m, p.su.colours.NormalFg);
    pc::TextBackground(m, p.su.colours.NormalBg);
    pc::ClrScr(m);
  }
  pc::ClrScr(m);
  DrawHeader(p);
  pc::GotoXY(m, 1, 23);
  ShowMainHint(p);
  const int lines = MapLines(p.dirs);
  DrawFrame(p, lines);
  m.dos.DiskSpace(0, p.DriveTotal, p.DriveFree);
  DrawTotals(p, p.DriveTotal, p.DriveFree);
  ClearListArea(p, lines);
}

}  // namespace survey
