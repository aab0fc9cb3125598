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
  t.File("Program Files/" + kHoliday + ".mp4", 681574400);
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
  t.Dir("\xC3\x9Cmlaut dir");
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
