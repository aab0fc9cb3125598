// The pie chart: its slots from the directory table, the chart's pixels
// against golden images on VGA and EGA, and the way back to the text screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "headless_harness.h"
#include "fake_backend.h"
#include "platform/core/cp437.h"
#include "platform/core/halfblock.h"
#include "platform/core/machine.h"
#include "reports/piechart.h"
#include "screenutil/screenutil.h"
#include "survey/program.h"

namespace {

using testing_support::HeadlessOptions;
using testing_support::RunHeadless;

using Rows = std::vector<std::pair<std::string, double>>;  // tree text, percent of used

const std::string kTee = "\xC3\xC4\xC4";     // ├──
const std::string kCorner = "\xC0\xC4\xC4";  // └──
const std::string kBar = "\xB3  ";           // │

void Fill(survey::DirTable& t, const Rows& rows) {
  t.Count = static_cast<int>(rows.size());
  for (int i = 1; i <= t.Count; ++i) {
    t.rows[i].TreeText = rows[i - 1].first;
    t.rows[i].PercentOfUsed = rows[i - 1].second;
  }
}

// n directories below the root with the values given (the root first).
Rows Numbered(const std::vector<double>& values) {
  Rows rows{{"C:\\", values[0]}};
  for (size_t i = 1; i < values.size(); ++i)
    rows.push_back({(i + 1 < values.size() ? kTee : kCorner) + "DIR" + std::to_string(i), values[i]});
  return rows;
}

reports::PieSlots Slots(const Rows& rows) {
  survey::DirTable t;
  Fill(t, rows);
  reports::PieSlots s;
  reports::FillPieSlots(t, s);
  reports::SortPieSlots(s);
  return s;
}

TEST(PieSlots, SixteenDirectoriesKeepTheirOwnSlices) {
  std::vector<double> v;
  for (int i = 0; i < 16; ++i) v.push_back(16 - i);
  const auto s = Slots(Numbered(v));
  EXPECT_EQ(s.SliceCount, 16);
  EXPECT_EQ(s.slot[16].Label, kCorner + "DIR15");
  EXPECT_EQ(s.slot[16].Value, 1);
}

TEST(PieSlots, MoreThanSixteenSumTheSmallestIntoAllOther) {
  // 17 rows: the two smallest (0.5 and 0.25, wherever they stand) share slot 16.
  std::vector<double> v = {30, 0.5, 10, 9, 8, 7, 6, 5, 4, 3.5, 3, 2.5, 2, 1.5, 0.25, 4.25, 3.5};
  const auto s = Slots(Numbered(v));
  ASSERT_EQ(s.SliceCount, 16);
  int other = 0;
  for (int k = 1; k <= 16; ++k)
    if (s.slot[k].Label.rfind("ALL OTHER", 0) == 0) other = k;
  ASSERT_GT(other, 0);
  EXPECT_EQ(s.slot[other].Label, "ALL OTHER (2)");
  EXPECT_DOUBLE_EQ(s.slot[other].Value, 0.75);
  for (int k = 1; k < 16; ++k) EXPECT_GE(s.slot[k].Value, s.slot[k + 1].Value);

  // A row equal to the smallest kept slot displaces it (the root, slot 1),
  // and ALL OTHER, now the largest, sorts first.
  std::vector<double> eq(16, 5.0);
  eq.push_back(2.0);
  const auto t = Slots(Numbered(eq));
  EXPECT_EQ(t.slot[1].Label, "ALL OTHER (2)");
  EXPECT_DOUBLE_EQ(t.slot[1].Value, 7.0);
  EXPECT_EQ(t.slot[2].Label, kTee + "DIR15");
  for (int k = 2; k <= 16; ++k) EXPECT_NE(t.slot[k].Label, "C:\\");
  // The label counts in thousands with a separator and is cut to 30.
  std::vector<double> many(200, 0.5);
  EXPECT_EQ(Slots(Numbered(many)).slot[1].Label, "ALL OTHER (185)");
}

TEST(PieSlots, StripTreePrefixRemovesBlanksAndLineCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {kBar + kCorner + "GAMES", "GAMES"},
      {"C:\\", "C:\\"},
      {"   \xB3  \xC3\xC4\xC4", ""},
      {"\xC3\xC4\xC4\xB2X", "\xB2X"},  // 178 is the last code kept
      {"\xC3\xC4\xC4\xE6SOFT", "\xE6SOFT"},  // a name that starts with a letter past the lines
      {"\xC0\xC4\xC4\xE1" "ETA", "\xE1" "ETA"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(reports::StripTreePrefix(in), want);
}

// Runs the chart headless on rows with keys; the body checks that the text
// screen came back exactly (exit code 7 if not).
testing_support::HeadlessResult Chart(const Rows& rows, const std::string& keys,
                                      pc::GraphicsAdapter adapter = pc::GraphicsAdapter::Vga,
                                      bool mono = false) {
  HeadlessOptions o;
  o.adapter = adapter;
  o.mono = mono;
  return RunHeadless(keys, o, [&](pc::Machine& m) {
    survey::Program p(m);
    su::InitScreenUtil(p.su, m);
    Fill(p.dirs, rows);
    pc::TextColor(m, 14);
    pc::TextBackground(m, 1);
    pc::GotoXY(m, 3, 4);
    pc::Write(m, "the map as it was");
    const pc::Screen before = m.screen;
    reports::ShowPieChart(p.su, p.dirs);
    if (m.screen.bytes != before.bytes) pc::Exit(m, 7);
  });
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  int At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Image Decode(const std::string& png) {
  Image i;
  EXPECT_TRUE(testing_support::DecodePalettePng(png, i.w, i.h, i.px));
  return i;
}

// Colour of the pie at a mid angle, 60% out from the centre.
int PieAt(const Image& img, int cx, int cy, int r, double deg) {
  const double a = deg * 3.14159265358979323846 / 180;
  return img.At(cx + static_cast<int>(std::lround(0.6 * r * std::cos(a))),
                cy - static_cast<int>(std::lround(0.6 * r * std::sin(a))));
}

// Every pixel of the 8x8 cell at (x, y) is colour or 0, and some are colour.
bool TextIn(const Image& img, int x, int y, int colour) {
  bool some = false;
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx) {
      const int c = img.At(x + dx, y + dy);
      if (c != 0 && c != colour) return false;
      some |= c == colour;
    }
  return some;
}

const Rows kThree = {{"C:\\", 60}, {kTee + "DOS", 30}, {kCorner + "GAMES", 10}};

TEST(PieChart, ThreeDirectoriesOnVgaAndEga) {
  struct Case {
    pc::GraphicsAdapter adapter;
    const char* golden;
    int height, radius, centreRow;
  };
  for (const Case& c : {Case{pc::GraphicsAdapter::Vga, "pie_three_vga", 480, 170, 250},
                        Case{pc::GraphicsAdapter::Ega, "pie_three_ega", 350, 150, 180}}) {
    const auto r = Chart(kThree, "Snap Esc", c.adapter);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_TRUE(testing_support::MatchesGoldenPng(r.frames[0], c.golden));
    const Image img = Decode(r.frames[0]);
    ASSERT_EQ(img.w, 640);
    ASSERT_EQ(img.h, c.height);
    // Slices 0..216, 216..324, 324..360 in white, blue, green; 60% is not pulled out.
    const int ry = c.radius * (c.height == 350 ? 7750 : 10000) / 10000;
    EXPECT_EQ(PieAt(img, 230, c.centreRow, ry, 108), 15);
    EXPECT_EQ(PieAt(img, 230, c.centreRow, ry, 270), 1);
    EXPECT_EQ(PieAt(img, 230, c.centreRow, ry, 342), 2);
    // Legend marks at (480, 15k + 20), labels at 495; title and exit hint.
    EXPECT_EQ(img.At(483, 38), 15);
    EXPECT_EQ(img.At(483, 53), 1);
    EXPECT_EQ(img.At(483, 68), 2);
    EXPECT_TRUE(TextIn(img, 495, 50, 15));
    EXPECT_TRUE(TextIn(img, 240, 15, 2));
    EXPECT_TRUE(TextIn(img, 475, 300, 5));
    // The white rectangles: legend box, pie box, border (cut on EGA).
    EXPECT_EQ(img.At(470, 100), 15);
    EXPECT_EQ(img.At(620, 275), 15);
    EXPECT_EQ(img.At(10, 200), 15);
    EXPECT_EQ(img.At(1, 1), 15);
    EXPECT_EQ(img.At(639, 200), 15);
    EXPECT_EQ(img.At(300, c.height - 1), c.height == 480 ? 15 : 0);
  }
}

TEST(PieChart, GoldenChartsOfTheSlotCases) {
  std::vector<double> sixteen = {20, 15, 12, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1.5, 1, 0.5};
  std::vector<double> seventeen = sixteen;
  seventeen.push_back(0.25);
  std::vector<double> otherLargest(15, 5.0);
  for (int i = 0; i < 10; ++i) otherLargest.push_back(2.5);
  struct Case {
    const char* golden;
    Rows rows;
    std::function<void(const Image&)> check;
  };
  const Case cases[] = {
      {"pie_sixteen", Numbered(sixteen),
       [](const Image& img) {  // position 16: the dotted mark, a white label
         EXPECT_TRUE(TextIn(img, 480, 260, 10));
         EXPECT_TRUE(TextIn(img, 495, 260, 15));
       }},
      {"pie_seventeen", Numbered(seventeen),
       [](const Image& img) { EXPECT_TRUE(TextIn(img, 495, 260, 14)); }},  // ALL OTHER (2)
      {"pie_other_largest", Numbered(otherLargest),
       [](const Image& img) {  // first, white, pulled out; its label yellow
         EXPECT_TRUE(TextIn(img, 495, 35, 14));
         EXPECT_EQ(img.At(483, 38), 15);
         EXPECT_EQ(img.At(245 + 20, 240 - 2), 15);
         EXPECT_EQ(img.At(300, 245), 0);  // the gap between it and the last slice
       }},
      {"pie_root_only", {{"C:\\", 100}},
       [](const Image& img) {  // a full circle; 100.0% to the left of the pie
         EXPECT_EQ(PieAt(img, 230, 250, 170, 90), 15);
         EXPECT_EQ(PieAt(img, 230, 250, 170, 270), 15);
         EXPECT_TRUE(TextIn(img, 230 - 210, 245, 15));
       }},
      {"pie_half", {{"C:\\", 50}, {kCorner + "DATA", 50}},
       [](const Image& img) { EXPECT_EQ(img.At(100, 245), 15); }},  // not pulled out
      {"pie_under_half", {{"C:\\", 49.9}, {kTee + "DATA", 40.1}, {kCorner + "TMP", 10}},
       [](const Image& img) { EXPECT_EQ(img.At(100, 245), 0); }},  // pulled out
  };
  for (const Case& c : cases) {
    const auto r = Chart(c.rows, "Snap Enter");
    EXPECT_EQ(r.exitCode, 0) << c.golden << r.errors;
    ASSERT_EQ(r.frames.size(), 1u) << c.golden;
    EXPECT_TRUE(testing_support::MatchesGoldenPng(r.frames[0], c.golden));
    SCOPED_TRACE(c.golden);
    c.check(Decode(r.frames[0]));
  }
}

TEST(PieChart, OtherKeysLeaveTheChartShown) {
  const auto r = Chart(kThree, "Space F1 Down x Snap Enter");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.frames.size(), 1u);
}

TEST(PieChart, WithoutEgaOrVgaAMessageWaitsForEnter) {
  for (bool mono : {false, true}) {
    const auto r = Chart(kThree, "Snap Enter", pc::GraphicsAdapter::None, mono);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.frames.empty());
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(testing_support::SnapText(r.snaps[0])[0],
              "need EGA, VGA, or Higher for this option. Hit enter!                            ");
  }
}

TEST(PieChart, F4InTheProgramWritesTheFrameAsPngByAdapter) {
  testing_support::TempDir tree;
  tree.File("BIG.DAT", 600000);
  tree.File("DOS/COMMAND.COM", 300000);
  struct Case {
    const char* adapter;
    size_t frames;
    int height;
  };
  for (const Case& c : {Case{"vga", 1, 480}, Case{"ega", 1, 350}, Case{"cga", 0, 0}}) {
    const auto r = testing_support::RunProgram(
        "cvsu", {}, tree.path(),
        {{"CVSU_KEYS", "Enter F4 Snap Enter Snap Esc"}, {"CVSU_ADAPTER", c.adapter}});
    EXPECT_EQ(r.exitCode, 0) << c.adapter << r.errors;
    ASSERT_EQ(r.frames.size(), c.frames) << c.adapter;
    if (c.frames) {
      const Image img = Decode(r.frames[0]);
      EXPECT_EQ(img.h, c.height);
      EXPECT_TRUE(TextIn(img, 240, 15, 2));
    }
    // The map after the chart, and at the end, as before it.
    ASSERT_GE(r.snaps.size(), 2u) << c.adapter;
    EXPECT_NE(r.snaps[r.snaps.size() - 2].find("CAIRNVIEW-SURVEY"), std::string::npos);
  }
}

// ---- The chart as half-block cells (terminals without graphics) -----------

// The chart's picture for rows, as it stood while the chart waited for a key.
pc::Framebuffer ChartFrame(const Rows& rows, pc::GraphicsAdapter adapter) {
  auto t = testing_support::MakeTestMachine({pc::key::Esc});
  t.backend->adapter = adapter;
  survey::Program p(t.m());
  su::InitScreenUtil(p.su, t.m());
  Fill(p.dirs, rows);
  reports::ShowPieChart(p.su, p.dirs);
  return t.backend->shown;
}

struct Cells {
  int cols, rows;
  std::vector<pc::BlockCell> cell;
  const pc::BlockCell& At(int c, int r) const { return cell[static_cast<size_t>(r) * cols + c]; }
  bool Text(int c, int r) const { return At(c, r).ch != pc::kUpperHalfBlock; }
  bool White(int c, int r) const { return !Text(c, r) && (At(c, r).fg == 15 || At(c, r).bg == 15); }
  // The text cells from (c, r) on, as code page 437.
  std::string Read(int c, int r) const {
    std::string s;
    for (; c < cols && Text(c, r); ++c) s += static_cast<char>(pc::UnicodeToCp437(At(c, r).ch));
    return s;
  }
  int Find(const std::string& text, int c) const {
    for (int r = 0; r < rows; ++r)
      if (Read(c, r).rfind(text, 0) == 0) return r;
    return -1;
  }
};

struct Size {
  int cols, rows;
};
constexpr Size kSizes[] = {{80, 25}, {100, 30}, {132, 43}, {200, 60}};

// The cell whose share of the picture holds pixel v of size (cell i covers
// pixels i * size / n up to the next cell's first).
int CellOf(int v, int n, int size) { return ((v + 1) * n + size - 1) / size - 1; }

// The legend's entries and their frame; returns the frame's bottom row.
int CheckLegend(const Cells& g, const reports::PieSlots& slots) {
  auto col = [&](int x) { return CellOf(x, g.cols, 640); };
  const int c0 = col(470), c1 = col(620), markCol = col(480), labelCol = col(495);
  std::vector<int> entries;
  for (int r = 0; r < g.rows; ++r)
    if (g.At(markCol, r).ch == U'\u2588' || g.At(markCol, r).ch == U'\u2592') entries.push_back(r);
  EXPECT_EQ(static_cast<int>(entries.size()), slots.SliceCount);
  if (entries.empty()) return -1;
  for (int k = 1; k <= static_cast<int>(entries.size()); ++k) {
    const int r = entries[k - 1];
    if (k > 1) {
      EXPECT_GT(r, entries[k - 2]);
    }
    EXPECT_EQ(g.At(markCol, r).fg, k == 1 ? 15 : k < 16 ? k - 1 : 10) << "entry " << k;
    const std::string label = reports::StripTreePrefix(slots.slot[k].Label);
    EXPECT_EQ(g.Read(labelCol, r), label.substr(0, c1 - labelCol)) << "entry " << k;
    EXPECT_EQ(g.At(labelCol, r).fg, label.find("ALL OTHER") != std::string::npos ? 14 : 15);
  }
  auto edge = [&](int r) {
    for (int c = c0; c <= c1; ++c)
      if (!g.White(c, r)) return false;
    return true;
  };
  int top = entries.front() - 1, bottom = entries.back() + 1;
  while (top >= 0 && !edge(top)) --top;
  while (bottom < g.rows && !edge(bottom)) ++bottom;
  EXPECT_GE(top, 0);
  EXPECT_LT(bottom, g.rows);
  for (int r = std::max(top, 0); r <= bottom && r < g.rows; ++r) {
    EXPECT_TRUE(g.White(c0, r) && g.White(c1, r)) << "frame side, row " << r;
    for (int c = c0 + 1; c < c1 && r > top && r < bottom; ++c) {
      if (!g.Text(c, r)) {
        EXPECT_TRUE(g.At(c, r).fg == 0 && g.At(c, r).bg == 0) << c << "," << r;
      }
    }
  }
  return bottom;
}

// Every percentage label once, inside the pie's frame, none touching another.
void CheckLabels(const Cells& g, const reports::PieSlots& slots, int height) {
  auto col = [&](int x) { return CellOf(x, g.cols, 640); };
  auto row = [&](int y) { return CellOf(y, 2 * g.rows, height) / 2; };
  struct Run {
    std::string text;
    int row, from, to;
  };
  std::vector<Run> runs;
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < col(460); ++c)
      if (g.Text(c, r) && g.At(c, r).fg != 2) {  // all but the title
        const std::string t = g.Read(c, r);
        runs.push_back({t, r, c, c + static_cast<int>(t.size()) - 1});
        c += static_cast<int>(t.size());
      }
  std::multiset<std::string> want, got;
  for (int k = 1; k <= slots.SliceCount; ++k)
    if (slots.slot[k].Value > 1) want.insert(su::RealToText(slots.slot[k].Value, 1) + "%");
  for (const Run& a : runs) {
    got.insert(a.text);
    EXPECT_GT(a.from, col(10) + 1) << a.text;
    EXPECT_LT(a.to, col(460) - 1) << a.text;
    EXPECT_GT(a.row, row(30) + 1) << a.text;
    EXPECT_LT(a.row, height > 470 ? row(470) - 1 : g.rows) << a.text;  // EGA: cut off
    for (const Run& b : runs) {
      if (&a != &b && std::abs(a.row - b.row) <= 1) {
        EXPECT_TRUE(a.to + 1 < b.from || b.to + 1 < a.from) << a.text << " touches " << b.text;
      }
    }
  }
  EXPECT_EQ(got, want);
}

TEST(PieChartCells, LegendInItsFrameTitleAndHintInPlaceLabelsApart) {
  const Rows rows = Numbered({20, 15, 12, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1.5, 1, 0.5, 0.25});
  const reports::PieSlots slots = Slots(rows);
  for (const auto adapter : {pc::GraphicsAdapter::Vga, pc::GraphicsAdapter::Ega}) {
    const pc::Framebuffer fb = ChartFrame(rows, adapter);
    for (const Size s : kSizes) {
      SCOPED_TRACE(std::to_string(s.cols) + "x" + std::to_string(s.rows) + " height " +
                   std::to_string(fb.height));
      const Cells g{s.cols, s.rows, pc::EncodeHalfBlocks(fb, s.cols, s.rows)};
      const int titleCol = CellOf(240, s.cols, 640), hintCol = CellOf(475, s.cols, 640);
      // The title above the pie's frame: the top row, or the row under the
      // border where there is one between them.
      const int title = g.Find("Cairnview-Survey V2.33", titleCol);
      EXPECT_GE(title, 0);
      EXPECT_LE(title, std::max(0, CellOf(30, 2 * s.rows, fb.height) / 2 - 1));
      if (title >= 0) {
        EXPECT_EQ(g.At(titleCol, title).fg, 2);
      }
      const int bottom = CheckLegend(g, slots);
      const int hint = g.Find("ESC or ENTER = Exit", hintCol);
      EXPECT_GT(hint, bottom);
      if (hint >= 0) {
        EXPECT_EQ(g.At(hintCol, hint).fg, 5);
      }
      CheckLabels(g, slots, fb.height);
    }
  }
}

// A legend entry as wide as the legend shows on the screen (18 characters,
// as a long name is fitted) shows whole, its frame grown to hold it.
TEST(PieChartCells, ALegendEntryAsWideAsTheLegendShowsWhole) {
  const std::string name = "Holiday Photos 20~";
  const pc::Framebuffer fb =
      ChartFrame({{"C:\\", 40}, {kCorner + name, 60}}, pc::GraphicsAdapter::Vga);
  for (const Size s : kSizes) {
    SCOPED_TRACE(std::to_string(s.cols) + "x" + std::to_string(s.rows));
    const Cells g{s.cols, s.rows, pc::EncodeHalfBlocks(fb, s.cols, s.rows)};
    const int labelCol = CellOf(495, s.cols, 640);
    const int row = g.Find(name, labelCol);
    ASSERT_GE(row, 0);
    int side = labelCol + static_cast<int>(name.size());
    while (side < s.cols && !g.White(side, row)) ++side;
    EXPECT_LT(side, s.cols) << "no frame side after the entry";
  }
}

TEST(PieChartCells, NoTextShowsAsPixels) {
  // Slices in white and blue only: the title's green, the hint's magenta and
  // no other colour may show but as characters.
  const pc::Framebuffer fb =
      ChartFrame({{"C:\\", 70}, {kCorner + "GAMES", 30}}, pc::GraphicsAdapter::Vga);
  for (const Size s : kSizes) {
    const Cells g{s.cols, s.rows, pc::EncodeHalfBlocks(fb, s.cols, s.rows)};
    for (int r = 0; r < s.rows; ++r) {
      for (int c = 0; c < s.cols; ++c) {
        if (g.Text(c, r)) continue;
        for (const int colour : {g.At(c, r).fg, g.At(c, r).bg}) {
          EXPECT_TRUE(colour == 0 || colour == 1 || colour == 15)
              << s.cols << "x" << s.rows << " cell " << c << "," << r << " colour " << colour;
        }
      }
    }
  }
}

}  // namespace
