// The survey program on a drive far past its table bounds: 1,001 directories
// and 10,630 files, once with the limits lifted (every directory, name,
// extension and file shown) and once without (the program's own bounds).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "report_fixture.h"
#include "survey/startup.h"

namespace {

using testing_support::MatchesGolden;
using testing_support::SnapText;
using testing_support::TempDir;

// The tree: T0..T9 in the root; T0 holds EXTS (300 files with as many
// extensions) and MANY (450 files of one extension) before its 97 plain
// directories; T1..T9 hold 99 plain directories each.  A plain directory
// holds FILE0.TXT .. FILE9.TXT, so every one of those names is a duplicate.
class Limits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new TempDir();
    char name[64];
    for (int e = 0; e < 300; ++e) {
      std::snprintf(name, sizeof name, "X.%03d", e);
      Touch("T0/EXTS", name);
    }
    for (int f = 0; f < 450; ++f) {
      std::snprintf(name, sizeof name, "F%04d.DAT", f);
      Touch("T0/MANY", name);
    }
    for (int top = 0; top < 10; ++top) {
      for (int sub = 0; sub < (top == 0 ? 97 : 99); ++sub) {
        char dir[16];
        std::snprintf(dir, sizeof dir, "T%d/S%02d", top, sub);
        for (int f = 0; f < 10; ++f) Touch(dir, "FILE" + std::to_string(f) + ".TXT");
      }
    }
  }
  // An empty file in dir (made on first use) below the tree.
  static void Touch(const std::string& dir, const std::string& name) {
    static std::string made;
    if (made != dir) {
      tree_->Dir(dir);
      made = dir;
    }
    const int fd = open((tree_->path() + "/" + dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << dir << "/" << name;
    close(fd);
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  static TempDir* tree_;
};
TempDir* Limits::tree_ = nullptr;

// The keys after the scan: the map's last page, the duplicates' last page,
// the extension window of EXTS (map row 3) at its end, then the files window
// of MANY (row 4) at its end.  Without the limits lifted, the scan's notice
// and the files window's notice each take one key more.
std::string Script(bool lifted) {
  const std::string notice = lifted ? "" : "Enter ";
  return notice + "Enter End Snap F3 End Snap Esc Home Down Down Enter End Snap Esc " +
         "Down Enter Enter " + notice + "End Snap Esc Esc Esc";
}

const char* const kShots[] = {"map", "dups", "ext", "files"};

TEST_F(Limits, LiftedShowsTheWholeDrive) {
  const auto r = survey_runs::Run(tree_->path(), Script(true), {}, {{"CVSU_LIMITS", "none"}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kShots[i]);
    EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps[i]),
                              std::string("limits_lifted_") + kShots[i]));
  }
  // The map's last row is the last directory of the tree; the header says so.
  const auto map = SnapText(r.snaps[0]);
  EXPECT_NE(map[21].find("S98"), std::string::npos);
  EXPECT_NE(map[1].find("UNLIMITED"), std::string::npos);
  // Beyond every bound: extension .299, file F0449.DAT, duplicate rows of T9.
  EXPECT_NE(SnapText(r.snaps[2])[17].find(".299"), std::string::npos);
  EXPECT_NE(SnapText(r.snaps[3])[19].find("F0449.DAT"), std::string::npos);
  EXPECT_EQ(r.errors, "");  // no bound was reached
}

TEST_F(Limits, DefaultKeepsTheBounds) {
  const auto r = survey_runs::Run(tree_->path(), Script(false));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kShots[i]);
    EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps[i]),
                              std::string("limits_default_") + kShots[i]));
  }
  EXPECT_EQ(SnapText(r.snaps[0])[1].find("UNLIMITED"), std::string::npos);
  // After the screen, each bound once, as it was reached.
  const std::string& root = tree_->path();
  EXPECT_EQ(r.errors,
            "cvsu: the map holds the first 200 directories of " + root +
                "; cvsu --all shows them all\n"
                "cvsu: the duplicates window holds the first 149 rows; cvsu --all shows them all\n"
                "cvsu: " + root + "/T0/EXTS has more than 250 extensions; cvsu --all shows them "
                "all\n"
                "cvsu: " + root + "/T0/MANY has more than 400 files; cvsu --all shows them all\n");
}

TEST(LimitsChoice, FromArgumentsAndSetting) {
  const struct {
    std::vector<std::string> args;
    const char* setting;
    bool lifted;
    std::vector<std::string> rest;
    bool error;
  } cases[] = {
      {{}, nullptr, false, {}, false},
      {{"D"}, "", false, {"D"}, false},
      {{}, "none", true, {}, false},
      {{"--all"}, nullptr, true, {}, false},
      {{"--all", "D"}, nullptr, true, {"D"}, false},
      {{"D", "--all"}, nullptr, false, {"D", "--all"}, false},  // only a first "--all"
      {{}, "None", false, {}, true},
      {{}, "200", false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    const auto choice = survey::ChooseLimits(c.args, c.setting);
    EXPECT_EQ(choice.lifted, c.lifted);
    EXPECT_EQ(choice.args, c.rest);
    EXPECT_EQ(!choice.error.empty(), c.error);
  }
}

// A setting that is neither empty nor "none" ends the program before the
// title screen: a mistyped value must not pass for a run of either kind.
// The value is shown with its controls escaped, the 8-bit CSI (0x9B) too.
TEST(LimitsSetting, UnknownValueEndsTheRun) {
  const struct {
    std::string value, shown;
  } cases[] = {{"nnoe\x1b", "nnoe\\x1b"}, {"no\x9b" "2Jne", "no\\x9b2Jne"}};
  for (const auto& c : cases) {
    TempDir t;
    const auto r = survey_runs::Run(t.path(), "Enter Esc", {}, {{"CVSU_LIMITS", c.value}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.errors.find("CVSU_LIMITS: unknown value " + c.shown + " (want none)"),
              std::string::npos)
        << r.errors;
  }
}

// The command line's "--all" lifts the limits as the setting does (and is
// not taken for a drive): the map ends on the 250th directory, the summary
// file holds every row.
TEST(LimitsAllOption, MapAndSummaryHoldEveryRow) {
  TempDir t;
  char name[16];
  for (int d = 0; d < 250; ++d) {
    std::snprintf(name, sizeof name, "D%03d", d);
    t.Dir(name);
  }
  const auto r = survey_runs::Run(t.path(), "Enter End Snap F2 Esc", {"--all"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 1u);
  const auto map = SnapText(r.snaps[0]);
  EXPECT_NE(map[1].find("UNLIMITED"), std::string::npos);
  EXPECT_NE(map[21].find("\u2514\u2500D249"), std::string::npos) << map[21];
  const std::string text = survey_runs::ReadFile(t.path() + "/dd910523.cvu");
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 251u + 2u);  // the root and 250 rows, a blank line, the totals
  EXPECT_NE(text.find("D249"), std::string::npos);
}

}  // namespace
