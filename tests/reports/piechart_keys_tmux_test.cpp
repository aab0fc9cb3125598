// The keys around the pie chart in tmux: two quick Escs in the files
// window, then F4 with Escs typed before the chart could answer them; the
// pane's title never changes.
#include <gtest/gtest.h>

#include <string>

#include "headless_harness.h"
#include "tmux_session.h"

namespace {

using testing_support::TmuxSession;

TEST(PieChartKeysInTmux, EscsTypedWithF4EndTheChartNotTheProgram) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir tree;
  tree.File("BIG.DAT", 600000);
  tree.File("GAMES/TETRIS.EXE", 100000);
  TmuxSession t("piekeys");
  t.Start(tree.path(), "env TERM=screen-256color CVSU_ADAPTER=vga " +
                           std::string(CVSU_BINARY_DIR) + "/cvsu; echo CVSU-EXIT=$?; sleep 600");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  const std::string title = t.Run("display-message -p -t s '#{pane_title}'");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F4=PIE")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Ext.")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Filename")) << t.last;
  t.Keys("Escape Escape");  // the second is dropped as the window closes
  ASSERT_TRUE(t.WaitFor("Filename", false)) << t.last;
  EXPECT_NE(t.Settled().find("Ext."), std::string::npos) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Ext.", false)) << t.last;
  // F4 and two Escs at once: the chart takes the first, the second goes
  // with it.  The map still answers: F4 brings the chart, Esc takes it away.
  t.Keys("F4 Escape Escape");
  t.Settled();
  t.Keys("F4");
  ASSERT_TRUE(t.WaitFor("Cairnview-Survey V2.33")) << t.last;
  EXPECT_EQ(t.Run("display-message -p -t s '#{pane_title}'"), title);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("F4=PIE")) << t.last;
  EXPECT_EQ(t.last.find("CVSU-EXIT"), std::string::npos) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CVSU-EXIT=0")) << t.last;
  EXPECT_EQ(t.Run("display-message -p -t s '#{pane_title}'"), title);
}

}  // namespace
