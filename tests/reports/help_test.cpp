// The help page: its text and emphasis on colour and monochrome screens,
// closing on any key, and the map coming back as it was.
#include "reports/help.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace {

using reports_test::Row;
using testing_support::MatchesGolden;
using testing_support::SnapAttr;
using testing_support::TempDir;

// The words picked out, where they stand on the screen, and which emphasis.
struct Picked {
  int col, row;
  const char* word;
  bool key;
};
const Picked kPicked[] = {
    {14, 3, "UP", true},          {21, 3, "DOWN", true},       {49, 3, "PGUP", true},
    {55, 3, "PGDN", true},        {60, 3, "HOME", true},       {70, 3, "END ", true},
    {14, 7, "ENTER", true},       {14, 11, "ENTER", true},     {14, 14, "ENTER", true},
    {18, 17, "F2", true},         {18, 18, "F3", true},        {18, 19, "F4", true},
    {17, 20, "DEL", true},        {26, 3, "ARROW KEYS", false}, {34, 9, "EXTENSION.", false},
    {52, 11, "all files", false}, {44, 14, "BROWSE", false},   {48, 15, "SHOW.COM/EXE", false},
    {29, 17, "SUMMARY", false},   {29, 18, "DUPLICATE", false}, {29, 19, "PIECHART", false},
    {23, 20, "DELETES", false},
};

TEST(HelpScreen, PageWithItsEmphasisOnColourAndMonochrome) {
  TempDir t;
  survey_runs::WorkedExample(t);
  const struct {
    bool mono;
    const char* keys;
    int text, key, function;  // attributes
    const char* golden;
  } cases[] = {
      // The shipped colours: text 15 on 4, keys 14, functions 13.
      {false, "Enter Down Snap F1 Snap Up Snap Esc", 0x4F, 0x4E, 0x4D, "reports_help_colour"},
      // Monochrome: normal colours, both emphases white on slot 5's 0.
      {true, "Down Snap F1 Snap Down Snap Esc", 0x07, 0x0F, 0x0F, "reports_help_mono"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::map<std::string, std::string> env;
    if (c.mono) env["CVSU_ADAPTER"] = "mono";
    const auto r = survey_runs::Run(t.path(), c.keys, {}, env);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.snaps.size(), 4u);
    const std::string& help = r.snaps[1];
    EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(help), c.golden));
    for (const Picked& p : kPicked) {
      SCOPED_TRACE(p.word);
      const int len = static_cast<int>(std::string(p.word).size());
      EXPECT_EQ(reports_test::Cells(help, p.col, p.row, len), p.word);
      for (int i = 0; i < len; ++i)
        EXPECT_EQ(SnapAttr(help, p.col + i, p.row), p.key ? c.key : c.function);
      EXPECT_EQ(SnapAttr(help, p.col - 1, p.row), c.text);
    }
    EXPECT_EQ(Row(help, 25).substr(0, 26), "Hit any key to Leave HELP ");
    // Any key closes it, an extended one too, and leaves nothing for the map.
    EXPECT_EQ(r.snaps[2], r.snaps[0]);
  }
}

TEST(HelpScreen, LinesFitThePanel) {
  const auto lines = reports::HelpLines();
  ASSERT_EQ(lines.size(), 18u);
  for (const auto& line : lines) EXPECT_LT(line.size(), 71u) << line;
}

}  // namespace
