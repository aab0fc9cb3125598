// The main screen: map rows, the totals line and the whole screen of a
// small surveyed tree.
#include "survey/mainscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "fake_backend.h"
#include "survey_runs.h"

namespace {

using testing_support::MakeTestMachine;

// Reads the 80 characters of a screen row, columns counted from 1 as the screen does; the cast
// keeps only the character and drops its attribute.
std::string Row(int row, const pc::Machine& m) {
  std::string text;
  for (int col = 1; col <= 80; ++col) text += static_cast<char>(m.screen.Char(col, row));
  return text;
}

// Right-aligns su::FitNumber's text in width blanks, so expected columns follow FitNumber instead
// of a spelled-out figure; a text already as wide as the field or wider gets no padding, e.g. "10"
// at width 4 becomes "  10".
std::string Fitted(int64_t value, int width, bool grouped) {
  const std::string text = su::FitNumber(value, width, grouped);
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, ' ') + text;
}

// A row of the map: its tree text, level, bytes, percentages of the drive
// and of the used space, and files.
survey::DirEntry MapEntry(const std::string& text, uint8_t level, int64_t bytes, double ofTotal,
                          double ofUsed, int32_t files) {
  // Fields not set here keep DirEntry's defaults, so each case states only what MapRow reads.
  survey::DirEntry e;
  e.TreeText = text;
  e.Level = level;
  e.Bytes = bytes;
  e.PercentOfTotal = ofTotal;
  e.PercentOfUsed = ofUsed;
  e.FileCount = files;
  return e;
}

struct RowCase {
  const char* what;
  survey::DirEntry entry;
  std::string bytes, files, percents;  // columns 26-35, 38-41, 44-58
};

TEST(MapRow, FieldsStandInTheirColumnsAndNoFigureIsCut) {
  // The percent cases sit on a rounding edge: 999.994 rounds to 999.99 and fits, while 999.996
  // would round to 1000.00, so the column shows ">999.9%" instead.
  const RowCase cases[] = {
      {"empty directory", MapEntry(" \\ (ROOT)", 1, 0, 0, 0, 0), "         0", "   0",
       " 0.00%  0.00%  "},
      {"ten-character bytes", MapEntry(" \xC3\xC4" "DOS", 2, 12345678, 12.5, 33.333, 7),
       "12,345,678", "   7", "12.50% 33.33%  "},
      {"all the used space", MapEntry(" \xC3\xC4" "X", 2, 10, 0.004, 100, 1), "        10",
       "   1", " 0.00% 100.00% "},
      {"over 2 GiB and 10,000 files",
       MapEntry(" \xC3\xC4" "BIG", 2, 3221225472LL, 1, 2, 10000),
       Fitted(3221225472LL, 10, true), Fitted(10000, 4, false), " 1.00%  2.00%  "},
      {"just under 1,000% of the drive", MapEntry(" \xC3\xC4" "S", 2, 5, 999.994, 5, 1),
       "         5", "   1", "999.99%  5.00% "},
      {"1,000% of the drive", MapEntry(" \xC3\xC4" "S", 2, 5, 999.996, 5, 1), "         5",
       "   1", ">999.9%  5.00% "},
      {"a sum held at the 64-bit limit",
       MapEntry(" \xC3\xC4" "HUGE", 2, INT64_MAX, 838860800.0, 100, 3),
       "8,388,608T", "   3", ">999.9% 100.00%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string row = survey::MapRow(c.entry);
    // The substr offsets are the 1-based columns of RowCase minus one: column 26 is offset 25, 38
    // is 37, 44 is 43.
    ASSERT_EQ(row.size(), 58u);
    // Padding with 25 blanks and then cutting to 25 gives the expected text both for short tree
    // texts and for ones that must be cut.
    EXPECT_EQ(row.substr(0, 25), (c.entry.TreeText + std::string(25, ' ')).substr(0, 25));
    EXPECT_EQ(row.substr(25, 10), c.bytes);
    EXPECT_EQ(row.substr(37, 4), c.files);
    EXPECT_EQ(row.substr(43, 15), c.percents);
  }
}

// Only the absence of a cut prefix and the presence of a unit letter are pinned; the exact unit
// form is left to FitNumber, and the files column may also use a lowercase k.
TEST(MapRow, WideFiguresUseUnitsNotTheirFirstDigits) {
  const survey::DirEntry e = MapEntry(" \xC3\xC4" "BIG", 2, 3221225472LL, 0, 0, 10000);
  const std::string row = survey::MapRow(e);
  EXPECT_NE(row.substr(25, 10), "3,221,225,");
  EXPECT_NE(row.substr(37, 4), "1000");
  EXPECT_NE(row.substr(25, 10).find_first_of("KMGT"), std::string::npos) << row;
  EXPECT_NE(row.substr(37, 4).find_first_of("KMGTk"), std::string::npos) << row;
}

TEST(MapRow, LongTreeTextIsCutAtTwentyFiveCharacters) {
  const survey::DirEntry e =
      MapEntry(" \xB3 \xB3 \xB3 \xB3 \xB3 \xB3   \xC3\xC4" "VERYLONGNAME.EXT", 8, 0, 0, 0, 0);
  EXPECT_EQ(survey::MapRow(e).substr(0, 25), e.TreeText.substr(0, 25));
}

struct TotalsCase {
  const char* what;
  int64_t total, free;
};

// Row 24: each of the three parts stands at its column, shows its figure in
// full or in units, and none writes over another or past column 79.
TEST(Totals, ThreeFiguresNeverOverwriteEachOther) {
  const TotalsCase cases[] = {
      {"small drive", 1000000, 250000},
      {"a thousand million bytes", 1500000000LL, 400000000LL},
      {"terabytes", 2000000000000LL, 123456789012LL},
      {"full drive", 7000000000000LL, 0},
      {"nearly full huge drive", 20000000000000LL, 900000000LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = MakeTestMachine({});
    survey::Program p(t.m());
    su::InitScreenUtil(p.su, t.m());
    // Row 25 is filled beforehand so that a scroll caused by writing row 24 would show as a
    // changed row 25.
    for (int col = 1; col <= 79; ++col) t.m().screen.Char(col, 25) = '=';
    survey::DrawTotals(p, c.total, c.free);
    const std::string row = Row(24, t.m());
    EXPECT_EQ(Row(25, t.m()).substr(0, 79), std::string(79, '=')) << "row 24 scrolled";
    // The character at column 80 must stay blank, so no part reaches past column 79.
    EXPECT_EQ(row[79], ' ');
    const std::regex layout(
        R"(  Total +(\S(?:.*\S)?) +-  Used +(\S(?:.*\S)?) += Avail +(\S(?:.*\S)?)  \(([0-9.]+)% full\) *)");
    std::smatch mm;
    ASSERT_TRUE(std::regex_match(row, mm, layout)) << row;
    EXPECT_EQ(row.substr(2, 6), "Total ");
    EXPECT_EQ(row.substr(22, 8), "-  Used ");
    EXPECT_EQ(row.substr(42, 9), " = Avail ");
    // All three in bytes or all in one unit, each true to half a unit.
    const std::string figures[3] = {mm[1], mm[2], mm[3]};
    const int64_t values[3] = {c.total, c.total - c.free, c.free};
    // The total's last character picks the unit for all three figures; a digit gives power 0, and
    // 'G' (index 2) gives power 3 and a scale of 2^30. A figure of 2 in G then passes when its
    // value is within 2^29 of 2×2^30.
    const char unit = figures[0].back();
    const size_t at = std::string("KMGT").find(unit);
    const int power = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(figures[i].back(), unit) << figures[i];
      std::string digits;
      for (char ch : figures[i])
        if (ch >= '0' && ch <= '9') digits += ch;
      const int64_t scale = int64_t{1} << (10 * power);
      EXPECT_LE(std::llabs(std::stoll(digits) * scale - values[i]), scale / 2) << figures[i];
    }
  }
}

TEST(Totals, SmallDriveShowsExactFiguresAndPercent) {
  auto t = MakeTestMachine({});
  survey::Program p(t.m());
  su::InitScreenUtil(p.su, t.m());
  // Slot 12 gets colour 14 so that the check on column 43, where " = Avail " begins, can tell it
  // apart from column 42's attribute 7.
  p.colours.slot[12] = 14;
  survey::DrawTotals(p, 1000000, 250000);
  EXPECT_EQ(Row(24, t.m()).substr(0, 77),
            "  Total   1,000,000   -  Used     750,000  = Avail     250,000  (75.00% full)");
  EXPECT_EQ(t.m().screen.Attr(42, 24) & 0x0F, 7);
  EXPECT_EQ(t.m().screen.Attr(43, 24) & 0x0F, 14);
}

// The worked example of a small tree: rows in tree order with their line
// characters, frame bottom after seven rows, header, headings, hint line.
TEST(MainScreen, WorkedExample) {
  testing_support::TempDir t;
  survey_runs::WorkedExample(t);
  const auto r = survey_runs::Run(t.path(), "Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 1u);
  const std::string& snap = r.snaps[0];
  // The golden screen leaves out the totals line; row 24 (index 23) is then checked only for its
  // shape, not for its figures.
  EXPECT_TRUE(testing_support::MatchesGolden(survey_runs::WithoutTotals(snap), "survey_main_worked"));
  const std::string totals = testing_support::SnapText(snap)[23];
  EXPECT_TRUE(std::regex_match(totals, std::regex(R"(  Total +\S.* -  Used +\S.* = Avail +\S.*  \([0-9]+\.[0-9][0-9]% full\) *)")))
      << totals;
}

}  // namespace
