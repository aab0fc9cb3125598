// A tmux server of its own (no configuration file read) with one session,
// for end-to-end runs of the built programs in a real terminal; ended with
// the object.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell_output.h"

namespace testing_support {

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& tag)
      : socket_("cvsu-" + tag + "-" + std::to_string(getpid())) {}
  ~TmuxSession() { Run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Whether tmux can be run.  scripts/setup.sh installs it, so a test that
  // needs it fails without it rather than passing unseen:
  //   ASSERT_TRUE(TmuxSession::Installed());
  static ::testing::AssertionResult Installed() {
    if (std::system("command -v tmux >/dev/null 2>&1") == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "tmux is not installed: run scripts/setup.sh";
  }

  // Runs a tmux command on this server (args as a shell would split them)
  // and returns what it printed.
  std::string Run(const std::string& args) {
    return ShellOutput("tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null").out;
  }

  // Opens the session's pane at cols x rows running command (a shell
  // command line without single quotes), in dir unless dir is empty.
  void Start(const std::string& dir, const std::string& command, int cols = 80, int rows = 25) {
    Run("new-session -d -s s -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
        (dir.empty() ? "" : " -c " + dir) + " '" + command + "'");
  }
  // Opens the pane on a plain bash in dir with a "$ " prompt and the
  // variables of env ("NAME=value ..."), and waits for the prompt.
  bool StartShell(const std::string& dir, const std::string& env = "") {
    Start(dir, "env PS1=\"$ \" " + (env.empty() ? "" : env + " ") + "bash --norc --noprofile");
    return WaitFor("$");
  }

  void Keys(const std::string& keys) { Run("send-keys -t s " + keys); }
  // Types line as it stands, then Enter.
  void Type(const std::string& line) {
    Run("send-keys -t s -l '" + line + "'");
    Keys("Enter");
  }
  void Resize(int cols, int rows) {
    Run("resize-window -t s -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }

  std::string Screen() { return Run("capture-pane -p -t s"); }
  // The pane's text with its colours as escape sequences.
  std::string Colours() { return Run("capture-pane -e -p -t s"); }

  // Waits (a generous deadline, reached only on failure) until done holds
  // for the pane's text, or with colours its coloured capture; the last
  // capture is kept in last.
  bool WaitUntil(const std::function<bool(const std::string&)>& done, bool colours = false) {
    for (int i = 0; i < 400; ++i) {
      last = colours ? Colours() : Screen();
      if (done(last)) return true;
      usleep(25000);
    }
    return false;
  }
  // Waits until the pane shows text, or no longer shows it.
  bool WaitFor(const std::string& text, bool present = true) { return Wait(text, present, false); }
  // The same on the coloured capture (text may hold escape sequences).
  bool WaitForColours(const std::string& text, bool present = true) {
    return Wait(text, present, true);
  }

  // The coloured capture once the pane has settled: program (a process
  // name, e.g. "cvsu") runs in it, and every capture over at least quietMs
  // of wall time, and at least four in a row, came out alike.  On a loaded
  // machine a program can stall halfway through a screen for longer than
  // one poll, so one repeated capture is not enough.  After a generous
  // deadline the last capture is taken as it is (a comparison with it then
  // fails).  Also kept in last.
  std::string Settled(const std::string& program, int quietMs = 500) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::string before;
    auto since = Clock::now();
    int alike = 0;
    while (Clock::now() < deadline) {
      last = Colours();
      const bool running = Runs(program);
      if (!running || last != before) {
        before = last;
        since = Clock::now();
        alike = 0;
      } else if (++alike >= 3 && Clock::now() - since >= std::chrono::milliseconds(quietMs)) {
        break;
      }
      usleep(50000);
    }
    return last;
  }

  // Whether a process named name (as /proc shows it) runs in the pane: the
  // pane's own process or any below it.
  bool Runs(const std::string& name) {
    const std::string pane = Run("display-message -p -t s '#{pane_pid}'");
    std::vector<pid_t> todo = {static_cast<pid_t>(std::atoi(pane.c_str()))};
    while (!todo.empty()) {
      const pid_t pid = todo.back();
      todo.pop_back();
      if (pid <= 0) continue;
      const std::string dir = "/proc/" + std::to_string(pid);
      std::string comm;
      std::getline(std::ifstream(dir + "/comm"), comm);
      if (comm == name) return true;
      std::ifstream children(dir + "/task/" + std::to_string(pid) + "/children");
      for (pid_t child; children >> child;) todo.push_back(child);
    }
    return false;
  }

  // The program the pane's shell runs (its one child), or 0.
  pid_t Program() {
    const std::string shell = Run("display-message -p -t s '#{pane_pid}'");
    const std::string p = std::to_string(std::atoi(shell.c_str()));
    std::ifstream children("/proc/" + p + "/task/" + p + "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }

  std::string last;

 private:
  bool Wait(const std::string& text, bool present, bool colours) {
    return WaitUntil(
        [&](const std::string& s) { return (s.find(text) != std::string::npos) == present; },
        colours);
  }

  std::string socket_;
};

}  // namespace testing_support
