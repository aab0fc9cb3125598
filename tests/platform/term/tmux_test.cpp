// The demo program on the terminal backend inside tmux at 80x25: what the
// terminal shows, which key commands arrive, and the shell's terminal after
// Esc and after Ctrl-C.
#include <signal.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless_harness.h"
#include "tmux_session.h"

namespace {

using testing_support::TempDir;
using testing_support::TmuxSession;

// The UTF-8 characters of a line.
std::vector<std::string> Chars(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    while (i + n < line.size() && (static_cast<uint8_t>(line[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

// A tmux server of its own with one pane running a shell script that
// prints a marker, runs the demo (its standard output redirected as given)
// and then shows how it left the terminal.
class TmuxPane {
 public:
  TmuxPane(int cols, int rows, const std::string& term, const std::string& redirect = "")
      : tmux_("term-" + std::to_string(counter_++)) {
    const std::string script = dir_.path() + "/run.sh";
    std::ofstream(script) << "trap : INT QUIT\n"
                          << "ulimit -c 0\n"
                          << "echo MARKER-BEFORE\n"
                          << "TERM=" << term << " " << CVSU_BINARY_DIR << "/termdemo " << redirect
                          << "\n"
                          << "echo DEMO-EXIT=$?\n"
                          << "stty -a\n"
                          << "exec sleep 600\n";
    tmux_.Start("", "sh " + script, cols, rows);
    tmux_.Run("set-option -g window-size manual");
  }

  std::string Text() { return tmux_.Screen(); }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(Text());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The character at (col, row), both 1-based; "" outside the text.
  std::string Cell(int col, int row) {
    const auto lines = Lines();
    if (row > static_cast<int>(lines.size())) return "";
    const auto chars = Chars(lines[static_cast<size_t>(row - 1)]);
    return col <= static_cast<int>(chars.size()) ? chars[static_cast<size_t>(col - 1)] : " ";
  }
  // Waits (up to 10 s) until the pane shows text matching pattern.
  bool Shows(const std::string& pattern) {
    const std::regex re(pattern);
    if (tmux_.WaitUntil([&](const std::string& s) { return std::regex_search(s, re); })) return true;
    ADD_FAILURE() << "never showed /" << pattern << "/:\n" << tmux_.last;
    return false;
  }
  void Key(const std::string& name) { tmux_.Keys(name); }
  void Resize(int cols, int rows) { tmux_.Resize(cols, rows); }
  // The demo's process: the one child of the pane's shell.
  pid_t DemoPid() { return tmux_.Program(); }
  bool AlternateScreen() { return tmux_.Run("display-message -p -t s '#{alternate_on}'") == "1\n"; }

 private:
  static inline std::atomic<int> counter_{0};
  TempDir dir_;
  TmuxSession tmux_;  // declared last: the server ends before the script goes
};

// The shell's screen is back and the terminal is in its normal mode.
void ExpectShellRestored(TmuxPane& pane, int exitCode) {
  ASSERT_TRUE(pane.Shows("DEMO-EXIT=" + std::to_string(exitCode)));
  ASSERT_TRUE(pane.Shows("-extproc|echoke"));  // stty -a has finished
  const std::string text = pane.Text();
  EXPECT_NE(text.find("MARKER-BEFORE"), std::string::npos) << text;
  EXPECT_FALSE(pane.AlternateScreen());
  EXPECT_TRUE(std::regex_search(text, std::regex("(^|\\s)icanon(\\s|$)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("(^|\\s)echo(\\s|$)"))) << text;
}

class TmuxDemo : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxSession::Installed());
  }
};

TEST_P(TmuxDemo, FramesHintLineAndKeyCommands) {
  TmuxPane pane(80, 25, GetParam());
  ASSERT_TRUE(pane.Shows("TERMINAL TEST"));
  EXPECT_TRUE(pane.AlternateScreen());
  const std::vector<std::tuple<int, int, std::string>> cells = {
      {1, 1, "╔"},  {80, 1, "╗"},  {1, 24, "╚"},  {80, 24, "╝"}, {2, 1, "═"},  {1, 12, "║"},
      {20, 6, "┌"}, {60, 6, "┐"}, {20, 16, "└"}, {60, 16, "┘"}, {40, 6, "─"}, {20, 10, "│"},
      {34, 8, "T"}, {1, 25, "P"},
  };
  for (const auto& [col, row, ch] : cells) EXPECT_EQ(pane.Cell(col, row), ch) << col << "," << row;
  EXPECT_EQ(pane.Lines().at(24).substr(0, 20), "Press keys  Esc ends");
  const std::vector<std::pair<std::string, int>> keys = {
      {"F1", 1},      {"S-F1", 11},    {"F5", 5},       {"F10", 10},      {"Down", 17},
      {"Up", 16},     {"Left", 19},    {"Right", 18},   {"Home", 22},     {"End", 24},
      {"PPage", 28},  {"NPage", 29},   {"C-Home", 30},  {"C-End", 31},    {"C-PPage", 32},
      {"C-NPage", 33}, {"Tab", 13},    {"BTab", 14},    {"BSpace", 15},   {"Enter", 12},
      {"IC", 21},     {"DC", 20},      {"Space", 27},   {"x", 25},
  };
  int count = 0;
  for (const auto& [name, code] : keys) {
    pane.Key(name);
    EXPECT_TRUE(pane.Shows("N=" + std::to_string(++count) + " CODE=" + std::to_string(code) + " "))
        << name;
  }
  pane.Key("Escape");
  ExpectShellRestored(pane, 0);
}

TEST_P(TmuxDemo, CtrlCGivesTheTerminalBack) {
  TmuxPane pane(80, 25, GetParam());
  ASSERT_TRUE(pane.Shows("TERMINAL TEST"));
  pane.Key("C-c");
  ExpectShellRestored(pane, 130);
}

TEST_P(TmuxDemo, EndingSignalsGiveTheTerminalBack) {
  for (const int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGABRT}) {
    TmuxPane pane(80, 25, GetParam());
    ASSERT_TRUE(pane.Shows("TERMINAL TEST"));
    const pid_t demo = pane.DemoPid();
    ASSERT_GT(demo, 0);
    kill(demo, sig);
    ExpectShellRestored(pane, 128 + sig);
  }
}

// Standard output on a file, or closed: the demo draws on the terminal all
// the same, and nothing lands in the file.
TEST_P(TmuxDemo, DrawsOnTheTerminalWhenStandardOutputIsNotOne) {
  TempDir outDir;
  const std::string file = outDir.path() + "/out.txt";
  for (const std::string& redirect : {">" + file, std::string(">&-")}) {
    SCOPED_TRACE(redirect);
    TmuxPane pane(80, 25, GetParam(), redirect);
    ASSERT_TRUE(pane.Shows("TERMINAL TEST"));
    EXPECT_TRUE(pane.AlternateScreen());
    pane.Key("Down");
    EXPECT_TRUE(pane.Shows("N=1 CODE=17 "));
    pane.Key("Escape");
    ExpectShellRestored(pane, 0);
  }
  std::ifstream out(file);
  ASSERT_TRUE(out.good());
  EXPECT_EQ(out.peek(), std::char_traits<char>::eof());
}

INSTANTIATE_TEST_SUITE_P(Terminals, TmuxDemo, ::testing::Values("screen", "tmux-256color"));

// A terminal without an alternate screen: the demo's screen is cleared at
// its end, by Esc or by a signal, and the shell goes on at the top; a
// message that ends the program stands after the clear.
TEST(TmuxNoAlternateScreen, ClearedAtExitThenTheMessage) {
  ASSERT_TRUE(TmuxSession::Installed());
  const std::pair<int, std::vector<std::string>> endings[] = {
      {0, {"the demo says goodbye", "DEMO-EXIT=0"}},
      {SIGTERM, {"DEMO-EXIT=" + std::to_string(128 + SIGTERM)}},
  };
  for (const auto& [sig, top] : endings) {
    SCOPED_TRACE(sig);
    TmuxPane pane(80, 25, "linux TERMDEMO_MESSAGE='the demo says goodbye'");
    ASSERT_TRUE(pane.Shows("TERMINAL TEST"));
    EXPECT_FALSE(pane.AlternateScreen());
    if (sig == 0) pane.Key("Escape");
    else kill(pane.DemoPid(), sig);
    ASSERT_TRUE(pane.Shows(top.back()));
    const std::vector<std::string> lines = pane.Lines();
    ASSERT_GE(lines.size(), top.size());
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(lines[i], top[i]) << pane.Text();
    EXPECT_EQ(pane.Text().find("TERMINAL TEST"), std::string::npos) << pane.Text();
  }
}

// Centred in a larger pane; the notice in a smaller one, where keys count
// for nothing; the screen back at 80x25.
TEST(TmuxResize, CentredThenNoticeThenBack) {
  ASSERT_TRUE(TmuxSession::Installed());
  TmuxPane pane(100, 31, "tmux-256color");
  ASSERT_TRUE(pane.Shows("TERMINAL TEST"));
  EXPECT_EQ(pane.Cell(11, 4), "╔");  // (100 - 80) / 2 columns and (31 - 25) / 2 rows in
  EXPECT_EQ(pane.Cell(90, 27), "╝");
  pane.Resize(70, 20);
  EXPECT_TRUE(pane.Shows("Ctrl-C quits; terminal too small: need 80x25"));
  pane.Key("Enter");  // typed blind: dropped
  pane.Key("Down");
  pane.Resize(80, 25);
  ASSERT_TRUE(pane.Shows("^╔═"));
  EXPECT_EQ(pane.Cell(80, 24), "╝");
  pane.Key("Down");
  EXPECT_TRUE(pane.Shows("N=1 CODE=17 "));
  pane.Key("Escape");
  ExpectShellRestored(pane, 0);
}

}  // namespace
