// The pie chart in a real terminal (tmux at 80x25, which answers no
// graphics query): half-blocks with the chart's texts, and the map back
// cell for cell after Esc; without EGA or VGA the message and Enter.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless_harness.h"

namespace {

class Tmux {
 public:
  Tmux() : socket_("cvsu-pie-" + std::to_string(getpid())) {}
  ~Tmux() { Run("kill-server"); }

  std::string Run(const std::string& args) {
    std::string out;
    const std::string cmd = "tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null";
    if (FILE* f = popen(cmd.c_str(), "r")) {
      std::array<char, 4096> buf;
      size_t n;
      while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
      pclose(f);
    }
    return out;
  }
  void Keys(const std::string& keys) { Run("send-keys -t pie " + keys); }
  // The pane's text with its colours.
  std::string Screen() { return Run("capture-pane -p -e -t pie"); }
  std::string Text() { return Run("capture-pane -p -t pie"); }

  // Waits (for failure only, up to 10 s) until the pane shows text or not;
  // plain: without the colours.
  bool WaitFor(const std::string& text, bool present = true, bool plain = false) {
    for (int i = 0; i < 400; ++i) {
      last = plain ? Text() : Screen();
      if ((last.find(text) != std::string::npos) == present) return true;
      usleep(25000);
    }
    return false;
  }

  // The screen once it has stopped changing (two captures 50 ms apart).
  std::string Settled() {
    std::string before = Screen();
    for (int i = 0; i < 100; ++i) {
      usleep(50000);
      last = Screen();
      if (last == before) break;
      before = last;
    }
    return last;
  }

  std::string last;

 private:
  std::string socket_;
};

// n upper half blocks in a row, as a line of the pane shows them.
std::string Blocks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\u2580";
  return s;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// Starts the survey in a fresh tmux pane on a small tree and waits for the map.
void StartOnMap(Tmux& t, const testing_support::TempDir& tree, const std::string& adapter) {
  t.Run("new-session -d -s pie -x 80 -y 25 -c " + tree.path() +
        " 'env TERM=screen-256color CVSU_CLOCK=\"1991-05-23 21:05\" CVSU_ADAPTER=" + adapter + " " +
        CVSU_BINARY_DIR + "/cvsu; sleep 600'");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F4=PIE")) << t.last;
  t.Settled();
}

TEST(PieChartInTmux, HalfBlocksThenTheMapBackCellForCell) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir tree;
  tree.File("BIG.DAT", 600000);
  tree.File("DOS/COMMAND.COM", 300000);
  tree.File("GAMES/TETRIS.EXE", 100000);
  Tmux t;
  StartOnMap(t, tree, "vga");
  const std::string map = t.last;
  t.Keys("Down");  // the highlight moves: the map comes back as it was then
  ASSERT_TRUE(t.WaitFor(map, false)) << t.last;
  const std::string moved = t.Settled();
  t.Keys("F4");
  ASSERT_TRUE(t.WaitFor("Cairnview-Survey V2.33")) << t.last;
  EXPECT_NE(t.last.find("ESC or ENTER = Exit"), std::string::npos) << t.last;
  EXPECT_NE(t.last.find("60.0%"), std::string::npos) << t.last;
  EXPECT_NE(t.last.find("\u2580"), std::string::npos) << t.last;  // ▀
  EXPECT_EQ(t.last.find("CAIRNVIEW-SURVEY"), std::string::npos) << t.last;
  // A larger terminal gets more cells of colour, the texts as before.
  t.Run("resize-window -t pie -x 100 -y 30");
  ASSERT_TRUE(t.WaitFor(Blocks(100), true, true)) << t.last;
  EXPECT_NE(t.last.find("Cairnview-Survey V2.33"), std::string::npos) << t.last;
  t.Run("resize-window -t pie -x 80 -y 25");
  ASSERT_TRUE(t.WaitFor(Blocks(81), false, true)) << t.last;
  t.Keys("x");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Cairnview-Survey V2.33", false)) << t.last;
  ASSERT_TRUE(t.WaitFor(moved)) << "map not restored:\n" << t.last;
  t.Keys("Escape");
}

TEST(PieChartInTmux, CgaAdapterShowsTheMessageUntilEnter) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir tree;
  tree.File("GAMES/TETRIS.EXE", 100000);
  Tmux t;
  StartOnMap(t, tree, "cga");
  const std::string map = t.last;
  t.Keys("F4");
  ASSERT_TRUE(t.WaitFor("need EGA, VGA, or Higher for this option. Hit enter!")) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor(map)) << "map not restored:\n" << t.last;
  t.Keys("Escape");
}

}  // namespace
