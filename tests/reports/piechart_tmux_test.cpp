// The pie chart in a real terminal (tmux at 80x25, which answers no
// graphics query): half-blocks with the chart's texts, and the map back
// cell for cell after Esc; without EGA or VGA the message and Enter.
#include <gtest/gtest.h>

#include <string>

#include "headless_harness.h"
#include "tmux_session.h"

namespace {

using testing_support::TmuxSession;

// n upper half blocks in a row, as a line of the pane shows them.
std::string Blocks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\u2580";
  return s;
}

// Starts the survey in a fresh tmux pane on a small tree and waits for the map.
void StartOnMap(TmuxSession& t, const testing_support::TempDir& tree, const std::string& adapter) {
  t.Start(tree.path(), "env TERM=screen-256color CVSU_CLOCK=\"1991-05-23 21:05\" CVSU_ADAPTER=" +
                           adapter + " " + CVSU_BINARY_DIR + "/cvsu; sleep 600");
  ASSERT_TRUE(t.WaitForColours("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForColours("F4=PIE")) << t.last;
  t.Settled("cvsu");
}

TEST(PieChartInTmux, HalfBlocksThenTheMapBackCellForCell) {
  ASSERT_TRUE(TmuxSession::Installed());
  testing_support::TempDir tree;
  tree.File("BIG.DAT", 600000);
  tree.File("DOS/COMMAND.COM", 300000);
  tree.File("GAMES/TETRIS.EXE", 100000);
  TmuxSession t("pie");
  StartOnMap(t, tree, "vga");
  const std::string map = t.last;
  t.Keys("Down");  // the highlight moves: the map comes back as it was then
  ASSERT_TRUE(t.WaitForColours(map, false)) << t.last;
  const std::string moved = t.Settled("cvsu");
  t.Keys("F4");
  // The chart reaches the pane in pieces: wait until all of it is there.
  ASSERT_TRUE(t.WaitUntil(
      [](const std::string& s) {
        return s.find("Cairnview-Survey V2.33") != std::string::npos &&
               s.find("ESC or ENTER = Exit") != std::string::npos &&
               s.find("60.0%") != std::string::npos && s.find("\u2580") != std::string::npos;  // ▀
      },
      true))
      << t.last;
  EXPECT_EQ(t.last.find("CAIRNVIEW-SURVEY"), std::string::npos) << t.last;
  // A larger terminal gets more cells of colour, the texts as before.
  t.Resize(100, 30);
  ASSERT_TRUE(t.WaitFor(Blocks(100))) << t.last;
  EXPECT_NE(t.last.find("Cairnview-Survey V2.33"), std::string::npos) << t.last;
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor(Blocks(81), false)) << t.last;
  t.Keys("x");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForColours("Cairnview-Survey V2.33", false)) << t.last;
  ASSERT_TRUE(t.WaitForColours(moved)) << "map not restored:\n" << t.last;
  t.Keys("Escape");
}

TEST(PieChartInTmux, CgaAdapterShowsTheMessageUntilEnter) {
  ASSERT_TRUE(TmuxSession::Installed());
  testing_support::TempDir tree;
  tree.File("GAMES/TETRIS.EXE", 100000);
  TmuxSession t("pie");
  StartOnMap(t, tree, "cga");
  const std::string map = t.last;
  t.Keys("F4");
  ASSERT_TRUE(t.WaitForColours("need EGA, VGA, or Higher for this option. Hit enter!")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForColours(map)) << "map not restored:\n" << t.last;
  t.Keys("Escape");
}

}  // namespace
