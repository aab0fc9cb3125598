// The survey program in a real terminal (tmux at 80x25): title screen,
// map, cursor keys, a drive argument, and the shell's screen and directory
// back after Esc; what ends the program stays on the shell; standard output
// on a file.
#include <signal.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "survey/startup.h"
#include "survey_runs.h"
#include "tmux_session.h"

namespace {

using testing_support::TmuxSession;

TEST(EndToEnd, BrowseInTmuxAndLeaveTheShellAsItWas) {
  ASSERT_TRUE(TmuxSession::Installed());
  testing_support::TempDir tree, other;
  for (int i = 1; i <= 30; ++i) tree.Dir("DIR" + std::to_string(100 + i));
  tree.File("DIR101/A.TXT", 1234);
  other.Dir("ONDRIVED");
  TmuxSession t("e2e");
  ASSERT_TRUE(t.StartShell(tree.path())) << t.last;
  t.Type("echo SHELL-MARKER-$((6*7))");
  ASSERT_TRUE(t.WaitFor("SHELL-MARKER-42")) << t.last;
  const std::string cvsu = survey_runs::CvsuPath();

  t.Type(cvsu);
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  EXPECT_NE(t.last.find("Reading :"), std::string::npos) << t.last;
  t.Keys("Enter");
  // The header is drawn before the rows: wait for the rows.
  ASSERT_TRUE(t.WaitFor("\\ (ROOT)")) << t.last;
  EXPECT_NE(t.last.find("CAIRNVIEW-SURVEY V2.33"), std::string::npos) << t.last;
  EXPECT_NE(t.last.find(" Drive C "), std::string::npos) << t.last;
  t.Keys("Down");
  t.Keys("PgDn");
  t.Keys("End");
  ASSERT_TRUE(t.WaitFor("DIR130")) << t.last;
  ASSERT_TRUE(t.WaitFor("(ROOT)", false)) << t.last;
  t.Keys("Home");
  ASSERT_TRUE(t.WaitFor("(ROOT)")) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW", false)) << t.last;
  EXPECT_NE(t.last.find("SHELL-MARKER-42"), std::string::npos) << "shell screen not back\n" << t.last;
  t.Type("pwd");
  ASSERT_TRUE(t.WaitFor(tree.path())) << t.last;

  // A mapped drive letter is surveyed; an unmapped one is ignored silently.
  t.Type("clear; CVSU_DRIVES='D=" + other.path() + "' " + cvsu + " d:");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  // The title screen shows the path it reads (D:\ONDRIVED); the map's row
  // has the tree's line before the name.
  ASSERT_TRUE(t.WaitFor("─ONDRIVED")) << t.last;
  EXPECT_NE(t.last.find(" Drive D "), std::string::npos) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW", false)) << t.last;
  t.Type("clear; " + cvsu + " q");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor(" Drive C ")) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW", false)) << t.last;
  t.Type("pwd");
  ASSERT_TRUE(t.WaitFor(tree.path())) << t.last;
}

// The messages that end the program go to standard error as well as to the
// screen, also in headless runs.
TEST(EndToEnd, StopMessagesGoToStandardError) {
  testing_support::TempDir t, bin;
  survey_runs::WorkedExample(t);
  const std::string copy = survey_runs::PatchedCopy(bin.path(), "110301150414131504001414A1");
  const auto colours = survey_runs::Run(t.path(), "", {}, {}, copy);
  EXPECT_EQ(colours.exitCode, 0);
  EXPECT_EQ(colours.errors, "illegal colorset\n");
  const auto memory = testing_support::RunHeadless(
      "", {}, [](pc::Machine& m) { survey::CheckMemory(m, 1000); });
  EXPECT_EQ(memory.exitCode, 0);
  EXPECT_EQ(memory.errors, "not enough memory available need 2036 bytes!\n");
}

// After the terminal is given back, the message that ended the program
// stands on the shell's screen.
TEST(EndToEnd, IllegalColourSetShowsOnTheShell) {
  ASSERT_TRUE(TmuxSession::Installed());
  testing_support::TempDir tree, bin;
  tree.Dir("SOMEDIR");
  const std::string copy = survey_runs::PatchedCopy(bin.path(), "110301150414131504001414A1");
  TmuxSession t("e2e");
  ASSERT_TRUE(t.StartShell(tree.path())) << t.last;
  t.Type(copy + "; echo CVSU-EXIT=$?");
  ASSERT_TRUE(t.WaitFor("CVSU-EXIT=0")) << t.last;
  EXPECT_NE(t.last.find("illegal colorset"), std::string::npos) << t.last;
  EXPECT_EQ(t.last.find("Reading :"), std::string::npos) << "screen not given back\n" << t.last;
}

// Standard output on a file: the program draws on the terminal all the
// same, leaves the file empty, and a signal still gives the shell back.
TEST(EndToEnd, OutputOnAFileStillDrawsOnTheTerminal) {
  ASSERT_TRUE(TmuxSession::Installed());
  testing_support::TempDir tree, out;
  tree.Dir("SOMEDIR");
  const std::string file = out.path() + "/screen.txt";
  const std::string cvsu = survey_runs::CvsuPath();
  TmuxSession t("e2e");
  ASSERT_TRUE(t.StartShell(tree.path())) << t.last;
  t.Type(cvsu + " >" + file + "; echo CVSU-EXIT=$?");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("SOMEDIR")) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CVSU-EXIT=0")) << t.last;
  EXPECT_EQ(survey_runs::ReadFile(file), "");

  t.Type("clear; " + cvsu + " >&-; echo CVSU-EXIT=$?; stty -a");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  const pid_t program = t.Program();
  ASSERT_GT(program, 0);
  kill(program, SIGUSR1);
  ASSERT_TRUE(t.WaitFor("CVSU-EXIT=138")) << t.last;
  ASSERT_TRUE(t.WaitFor("echoke")) << t.last;  // stty -a has finished
  EXPECT_TRUE(std::regex_search(t.last, std::regex("(^|\\s)icanon(\\s|$)"))) << t.last;
  EXPECT_TRUE(std::regex_search(t.last, std::regex("(^|\\s)echo(\\s|$)"))) << t.last;
}

// The account after the screen is gone, in a real terminal: a program
// ended by a signal still writes what happened before it (here two saves of
// the summary, the second from a directory given on the command line); one
// that ends with Esc writes it after the shell's screen is back.
TEST(EndToEnd, AccountAfterEscAndAfterASignal) {
  ASSERT_TRUE(TmuxSession::Installed());
  testing_support::TempDir tree, out;
  tree.File("SUB/DIR/A.TXT", 10);
  const std::string errors = out.path() + "/errors.txt";
  const std::string cvsu = survey_runs::CvsuPath();
  TmuxSession t("e2e");
  ASSERT_TRUE(t.StartShell(tree.path())) << t.last;
  t.Type(cvsu + " SUB; echo CVSU-EXIT=$?");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("DIR")) << t.last;
  t.Keys("F2");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CVSU-EXIT=0")) << t.last;
  EXPECT_NE(t.last.find("cvsu: wrote " + tree.path() + "/SUB/dd"), std::string::npos) << t.last;

  t.Type("clear; CVSU_CLOCK=\"1991-05-23 21:05\" " + cvsu + " 2>" + errors + "; echo CVSU-EXIT=$?");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("SUB")) << t.last;
  t.Keys("F2");
  t.Keys("F2");
  t.Keys("F1");
  ASSERT_TRUE(t.WaitFor("Hitting ENTER")) << t.last;  // the keys before it were read
  const pid_t program = t.Program();
  ASSERT_GT(program, 0);
  kill(program, SIGTERM);
  ASSERT_TRUE(t.WaitFor("CVSU-EXIT=143")) << t.last;
  const std::string wrote = "cvsu: wrote " + tree.path() + "/dd910523.cvu\n";
  EXPECT_EQ(survey_runs::ReadFile(errors), wrote + wrote);
}

}  // namespace
