// A tmux server of its own at 80x25 for end-to-end runs of the built
// programs in a real terminal; ended with the object.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& tag)
      : socket_("cvsu-" + tag + "-" + std::to_string(getpid())) {}
  ~TmuxSession() { Run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  std::string Run(const std::string& args) {
    std::string out;
    const std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
    if (FILE* f = popen(cmd.c_str(), "r")) {
      std::array<char, 4096> buf;
      size_t n;
      while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
      pclose(f);
    }
    return out;
  }
  void Keys(const std::string& keys) { Run("send-keys -t s " + keys); }
  void Type(const std::string& line) {
    Run("send-keys -t s -l '" + line + "'");
    Keys("Enter");
  }
  std::string Screen() { return Run("capture-pane -p -t s"); }
  // The pane's text with its colours as escape sequences.
  std::string Colours() { return Run("capture-pane -e -p -t s"); }

  // Waits (a generous deadline, reached only on failure) until the pane
  // shows text, or no longer shows it; the last screen is kept in last.
  bool WaitFor(const std::string& text, bool present = true) {
    for (int i = 0; i < 400; ++i) {
      last = Screen();
      if ((last.find(text) != std::string::npos) == present) return true;
      usleep(25000);
    }
    return false;
  }

  std::string last;

 private:
  std::string socket_;
};

}  // namespace testing_support
