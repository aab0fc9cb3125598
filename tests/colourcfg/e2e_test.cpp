// The built configurator against a copy of the built survey program:
// headless, then in a real terminal (tmux at 80x25).  The copy shows the
// chosen colours at its next start, and the defaults after F3.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "colourcfg_runs.h"
#include "colourrecord/colourrecord.h"
#include "shell_output.h"
#include "tmux_session.h"

namespace {

using colourcfg_runs::ReadFile;
using testing_support::SnapAttr;
using testing_support::SnapText;

const std::string kCvsu = std::string(CVSU_BINARY_DIR) + "/cvsu";
const std::string kCvsucol = std::string(CVSU_BINARY_DIR) + "/cvsucol";

// Yellow on blue, help white on red, hint line on green, emphasis yellow and
// light magenta, extension white on red, files black on brown, main
// emphasis light magenta, and the wait for Enter.
const std::string kChoices =
    "Left Left Down Enter Left Down Down Down Down Enter Down Down Enter Left Left Enter "
    "Left Left Left Enter Left Down Down Down Down Enter Up Up Enter Left Left Left Enter y";
const std::string kChosenDigits = "14020115041413150400061311";

bool Built() { return std::filesystem::exists(kCvsu) && std::filesystem::exists(kCvsucol); }

// A copy of the survey program in dir.
std::string CopyOfCvsu(const std::string& dir) {
  const std::string path = dir + "/cvsu";
  std::ofstream(path, std::ios::binary) << ReadFile(kCvsu);
  chmod(path.c_str(), 0755);
  return path;
}

// The digits of the record in a program file, or "" when it is not there.
std::string RecordDigits(const std::string& path) {
  const std::string image = ReadFile(path);
  const long at = survey::FindRecordMarker(image);
  return at < 0 ? "" : image.substr(static_cast<size_t>(at) + 5, 26);
}

struct Look {
  int map, hint, title;
};

// Runs the copy on a small tree: it waits for Enter, then shows its main
// screen in the colours given.
void ExpectLook(const std::string& copy, const Look& look) {
  testing_support::TempDir tree;
  tree.File("A/X.TXT", 3);
  tree.File("B/Y.DAT", 5000);
  const auto r = testing_support::RunProgram(copy, {}, tree.path(),
                                             {{"CVSU_KEYS", "Snap Enter Snap Esc"}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_NE(SnapText(r.snaps[0])[23].find("hit ENTER to Continue..."), std::string::npos);
  const std::string& main = r.snaps[1];
  EXPECT_NE(SnapText(main)[0].find("CAIRNVIEW"), std::string::npos);
  EXPECT_EQ(SnapAttr(main, 12, 7), look.map);
  EXPECT_EQ(SnapAttr(main, 5, 25), look.hint);
  EXPECT_EQ(SnapAttr(main, 30, 1), look.title);
}

TEST(EndToEnd, ChosenColoursThenDefaultsReachTheSurveyProgram) {
  if (!Built()) GTEST_SKIP() << "the programs are not built";
  testing_support::TempDir bin;
  const std::string copy = CopyOfCvsu(bin.path());
  const size_t size = ReadFile(copy).size();

  auto r = testing_support::RunProgram(kCvsucol, {}, bin.path(), {{"CVSU_KEYS", kChoices}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(RecordDigits(copy), kChosenDigits);
  EXPECT_EQ(ReadFile(copy).size(), size);
  ExpectLook(copy, {0x1E, 0x21, 0x1D});

  r = testing_support::RunProgram(kCvsucol, {}, bin.path(), {{"CVSU_KEYS", "Right Down F3 y"}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(RecordDigits(copy), survey::kRecordDefaultDigits);
  EXPECT_TRUE(ReadFile(copy) == ReadFile(kCvsu)) << "the defaults give the program as built";
  ExpectLook(copy, {0x1B, 0x31, 0x1E});
}

// The configurator carries no record of its own, and --help only prints.
TEST(EndToEnd, ConfiguratorHasNoRecordAndHelpTouchesNothing) {
  if (!Built()) GTEST_SKIP() << "the programs are not built";
  const std::string image = ReadFile(kCvsucol);
  EXPECT_LT(survey::FindRecordMarker(image, 0, static_cast<long>(image.size())), 0);
  testing_support::TempDir bin;
  const std::string copy = CopyOfCvsu(bin.path());
  for (const auto& [arg, text] : {std::pair{"--help", "Usage: cvsucol"},
                                   std::pair{"--version", "cvsucol 2.31"}}) {
    const std::string cmd = "cd " + bin.path() + " && " + kCvsucol + " " + arg + " </dev/null";
    const testing_support::ShellRun run = testing_support::ShellOutput(cmd);
    if (run.status != -1) {
      EXPECT_EQ(run.status, 0) << arg;
    }
    EXPECT_NE(run.out.find(text), std::string::npos) << arg;
  }
  EXPECT_TRUE(ReadFile(copy) == ReadFile(kCvsu));
}

TEST(EndToEnd, FullRunInTmux) {
  if (!Built()) GTEST_SKIP() << "the programs are not built";
  ASSERT_TRUE(testing_support::TmuxSession::Installed());
  testing_support::TempDir bin;
  const std::string copy = CopyOfCvsu(bin.path());
  testing_support::TmuxSession t("colourcfg");
  ASSERT_TRUE(t.StartShell(bin.path())) << t.last;
  t.Type(kCvsucol);
  ASSERT_TRUE(t.WaitFor("CVSU 2.31 Color Configuration Screen")) << t.last;
  ASSERT_TRUE(t.WaitFor("Main Screen Color Selection")) << t.last;
  t.Keys("Left Left Down F1");
  ASSERT_TRUE(t.WaitFor("Hit any key to continue")) << t.last;
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("Hit any key to continue", false)) << t.last;
  t.Keys("F2");
  ASSERT_TRUE(t.WaitFor("Hit ENTER to continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Hit ENTER to continue...", false)) << t.last;
  const char* const steps[][2] = {
      {"Left Down Down Down Down Enter", "Help Screen Color Selection"},
      {"Down Down Enter", "Help Line Color Selection"},
      {"Left Left Enter", "First Emphasized"},
      {"Left Left Left Enter", "Second Emphasized"},
      {"Left Down Down Down Down Enter", "Extension (2nd)"},
      {"Up Up Enter", "Files (3rd)"},
      {"Left Left Left Enter", "Main Screen Emphasied"},
  };
  t.Keys("Enter");
  for (const auto& step : steps) {
    ASSERT_TRUE(t.WaitFor(step[1])) << t.last;
    t.Keys(step[0]);
  }
  ASSERT_TRUE(t.WaitFor("CVSU title screen ? Yes / No")) << t.last;
  t.Keys("y");
  ASSERT_TRUE(t.WaitFor("CVSU title screen", false)) << t.last;
  t.Type("echo DONE-$((6*7))");
  ASSERT_TRUE(t.WaitFor("DONE-42")) << t.last;
  EXPECT_EQ(RecordDigits(copy), kChosenDigits);
}

}  // namespace
