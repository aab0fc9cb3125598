// The viewer in a real terminal (tmux at 80x25): Enter in the files window
// hands the terminal to "show" found along PATH (here a symbolic link to a
// script), which records its argument; the program takes the terminal back
// and shows the extension window again.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "survey_runs.h"
#include "tmux_session.h"

namespace {

TEST(EndToEnd, ViewerGetsTheTerminalAndTheFilesHostPath) {
  ASSERT_TRUE(testing_support::TmuxSession::Installed());
  testing_support::TempDir tree, bin, real;
  tree.File("NOTE.TXT", 1234);
  const std::string record = real.path() + "/argument";
  {
    std::ofstream script(real.path() + "/viewer");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n"
           << "echo VIEWER-HAS-THE-TERMINAL\nread answer\n";
  }
  chmod((real.path() + "/viewer").c_str(), 0755);
  ASSERT_EQ(symlink((real.path() + "/viewer").c_str(), (bin.path() + "/show").c_str()), 0);

  testing_support::TmuxSession t("details");
  ASSERT_TRUE(t.StartShell(tree.path(), "PATH=" + bin.path() + ":/usr/bin:/bin")) << t.last;
  t.Type(survey_runs::CvsuPath());
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW-SURVEY")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("CUM. SIZE = 1,234")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Filename")) << t.last;
  EXPECT_NE(t.last.find("NOTE.TXT"), std::string::npos) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("VIEWER-HAS-THE-TERMINAL")) << t.last;
  EXPECT_EQ(t.last.find("CAIRNVIEW"), std::string::npos) << "terminal not handed over\n" << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("CUM. SIZE = 1,234")) << t.last;
  ASSERT_TRUE(t.WaitFor("VIEWER-HAS-THE-TERMINAL", false)) << t.last;
  EXPECT_NE(t.last.find("Ext.  Count"), std::string::npos) << t.last;
  EXPECT_EQ(t.last.find("Filename"), std::string::npos) << "files window not closed\n" << t.last;
  std::ifstream in(record);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), tree.path() + "/NOTE.TXT");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Ext.  Count", false)) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW", false)) << t.last;
}

}  // namespace
