// The screens with long names on a tree of hostile host names: long, mixed
// case, non-ASCII, invalid UTF-8, 255 bytes, and names holding tree lines,
// "ALL OTHER", "~", "\" and "*".  What is shown is the long name; what is
// deleted is the very file shown.
#include <gtest/gtest.h>

#include <string>

#include "report_fixture.h"
#include "survey/startup.h"

namespace {

using testing_support::MatchesGolden;
using testing_support::SnapText;
using testing_support::TempDir;

const std::string kHoliday = "Holiday video from Christmas 2019 final";

// The tree: the names a user's disk holds today.
void HostileTree(const TempDir& t) {
  t.File("Program Files/" + kHoliday + ".mp4", 98765);
  t.File("Program Files/" + kHoliday + ".MP4", 1000);
  t.File("Program Files/readme.txt", 5);
  t.File("Program Files/show", 7);
  t.File("Program Files/\xE2\x98\xBA smile\x7F" "del", 9);
  t.File("Program Files/" + std::string(251, 'L') + ".txt", 3);
  t.File("Program Files/Very long directory name that never ends/readme.txt", 11);
  t.File("Photos \xE2\x94\x82 \xE2\x94\x9C \xE2\x94\x94/Caf\xC3\xA9.txt", 2);
  t.File("ALL OTHER/Caf\xC3\xA9.txt", 3);
  t.File("bad\xFFname/x~1.txt", 4);
  t.File("back\\slash*star/\xE6\x97\xA5\xE6\x9C\xAC.txt", 6);
  t.File("\xC3\x9Cmlaut dir/\xE2\x98\xBA smile\x7F" "del", 1);
}

// The map; the files window of Program Files' .MP4 files with the delete
// dialog over it (answered No); then its files without an extension.
TEST(LongNames, MapFilesWindowAndDeleteDialog) {
  TempDir t;
  HostileTree(t);
  const auto r = survey_runs::Run(
      t.path(), "Enter Snap Down Down Down Enter Enter Snap Del Snap n End Enter Snap Esc Esc Esc",
      {"--long-names"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 4u);
  const char* const shots[] = {"map", "files", "delete", "files_plain"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(shots[i]);
    EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps[i]),
                              std::string("longnames_") + shots[i]));
  }
}

// The duplicates window with long names and long paths; CVSU.DUP and the
// summary file hold what the screens show, but never a byte that would
// break a line or end the file.
TEST(LongNames, DuplicatesAndTheFilesWritten) {
  TempDir t;
  HostileTree(t);
  const auto r = survey_runs::Run(t.path(), "Enter F3 Snap F5 F2 Esc", {"--long-names"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps[0]), "longnames_dups"));
  const std::string dup = survey_runs::ReadFile(t.path() + "/CVSU.DUP");
  const std::string summary = survey_runs::ReadFile(t.path() + "/dd910523.cvu");
  EXPECT_NE(dup.find("? smile?del  C:\\\x9Amlaut dir\r\n"), std::string::npos) << dup;
  EXPECT_NE(summary.find("\xC3\xC4Photos \xB3 \xC3 \xC0"), std::string::npos) << summary;
  for (const std::string* text : {&dup, &summary}) {
    std::string bytes = *text;
    std::erase(bytes, '\r');
    std::erase(bytes, '\n');
    for (const char c : bytes)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << static_cast<int>(c);
  }
}

// A drive read from a scan file shows the names the file holds: the map of
// the tree exported and read back is the map of the tree itself.
TEST(LongNames, ImportedScanShowsTheNamesItHolds) {
  TempDir t, elsewhere;
  HostileTree(t);
  const std::string scan = elsewhere.path() + "/scan.json";
  const auto exported = survey_runs::Run(t.path(), "", {"--export", scan});
  ASSERT_EQ(exported.exitCode, 0) << exported.errors;
  const auto r =
      survey_runs::Run(elsewhere.path(), "Enter Snap Esc", {"--long-names", "--import", scan});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 1u);
  const auto map = SnapText(r.snaps[0]);
  const auto golden = SnapText(survey_runs::ReadFile(std::string(CVSU_SOURCE_DIR) +
                                                     "/tests/golden/longnames_map.snap"));
  for (int row = 5; row < 13; ++row) EXPECT_EQ(map[row].substr(0, 40), golden[row].substr(0, 40));
}

// The chart's legend: each long name as the map cuts it, a name holding
// tree lines shown whole, and the directory named "ALL OTHER" white as
// every directory is: only the slot that sums the rest is yellow.
TEST(LongNames, ChartLegend) {
  TempDir t;
  HostileTree(t);
  const auto r = survey_runs::Run(t.path(), "Enter F4 Snap Esc Esc", {"--long-names"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_TRUE(testing_support::MatchesGoldenPng(r.frames[0], "longnames_chart"));
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(testing_support::DecodePalettePng(r.frames[0], width, height, px));
  int yellow = 0, white = 0;
  for (int y = 30; y < 275; ++y)
    for (int x = 495; x < 620; ++x) {
      yellow += px[static_cast<size_t>(y * width + x)] == 14;
      white += px[static_cast<size_t>(y * width + x)] == 15;
    }
  EXPECT_EQ(yellow, 0);
  EXPECT_GT(white, 0);
}

}  // namespace

namespace {

TEST(NamesChoice, FromArgumentsAndSetting) {
  const struct {
    std::vector<std::string> args;
    const char* setting;
    bool longNames;
    std::vector<std::string> rest;
    bool error;
  } cases[] = {
      {{}, nullptr, false, {}, false},
      {{"D"}, "", false, {"D"}, false},
      {{}, "short", false, {}, false},
      {{}, "long", true, {}, false},
      {{"--long-names", "D"}, nullptr, true, {"D"}, false},
      {{"--long-names"}, "short", true, {}, false},
      {{}, "Long", false, {}, true},
      {{}, "1", false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    const auto choice = survey::ChooseNames(c.args, c.setting);
    EXPECT_EQ(choice.longNames, c.longNames);
    EXPECT_EQ(choice.args, c.rest);
    EXPECT_EQ(!choice.error.empty(), c.error);
  }
}

// A mistyped setting ends the run before the title screen, with its value
// shown escaped; both spellings of the option reach the program.
TEST(NamesSetting, UnknownValueEndsTheRunAndTheOptionIsTaken) {
  TempDir t;
  t.Dir("Long Directory");
  const auto bad = survey_runs::Run(t.path(), "Enter Esc", {}, {{"CVSU_NAMES", "lnog\x1b"}});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.errors.find("CVSU_NAMES: unknown value lnog\\x1b (want long or short)"),
            std::string::npos)
      << bad.errors;
  for (const auto& [args, env] :
       {std::pair<std::vector<std::string>, std::map<std::string, std::string>>{
            {"--all", "--long-names"}, {}},
        {{}, {{"CVSU_NAMES", "long"}}}}) {
    const auto r = survey_runs::Run(t.path(), "Enter Snap Esc", args, env);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_NE(SnapText(r.snaps[0])[6].find("Long Directory"), std::string::npos);
  }
}

}  // namespace
