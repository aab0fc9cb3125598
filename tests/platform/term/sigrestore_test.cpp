// Giving the terminal back when a signal ends the program: the padding
// marks of terminfo strings, and a child on a pseudo-terminal killed by
// each kind of ending signal.
#include "platform/term/sigrestore.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ptyterminal.h"

namespace {

using term_testing::PtyTerminal;

TEST(Padding, MarksAreTakenOutAsCursesDoes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},      // vt100 sgr0
      {"$<5>\x1b[H$<10/>x", "\x1b[Hx"},      // leading, mandatory
      {"a$<2*>b$<3*/>c$<1.5>d$<.5>e", "abcde"},  // proportional, fractions
      {"$<>", "$<>"},                       // no digits: not a mark
      {"$<2", "$<2"},                       // unclosed
      {"$<2x>", "$<2x>"},                   // junk inside
      {"$5 $ <3>", "$5 $ <3>"},             // dollars that start no mark
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::WithoutPadding(c.in), c.out) << c.in;
}

// Reads what the master side has until text shows (true) or the pty stays
// quiet for waitMs.
bool ReadUntil(int master, std::string& got, const std::string& text, int waitMs) {
  pollfd p{master, POLLIN, 0};
  char buf[4096];
  while (text.empty() || got.find(text) == std::string::npos) {
    if (poll(&p, 1, waitMs) <= 0) return false;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// A child that takes the pty over with the signal handlers armed, shows a
// screen, says READY and waits to be killed.
pid_t StartChild(PtyTerminal& pty, const std::string& type) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  pc::TerminalIo io = pty.Io(type);
  io.catchSignals = true;
  bool hasColour = false;
  std::string error;
  auto backend = pc::OpenTerminalBackend(io, hasColour, error);
  if (!backend) _exit(99);
  pc::Screen screen;
  backend->Present(screen, pc::Cursor{.hidden = true}, false);
  std::fflush(io.out);
  if (write(fileno(io.out), "READY", 5) != 5) _exit(98);
  for (;;) pause();
}

TEST(SignalRestore, EveryEndingSignalGivesTheTerminalBack) {
  const struct {
    int sig;
    const char* type;
    bool raisedAgain;  // a fault: the child dies of the signal itself
  } cases[] = {
      {SIGTERM, "xterm-256color", false}, {SIGINT, "xterm-256color", false},
      {SIGUSR1, "xterm-256color", false}, {SIGUSR2, "xterm-256color", false},
      {SIGPIPE, "xterm-256color", false}, {SIGALRM, "xterm-256color", false},
      {SIGXCPU, "xterm-256color", false}, {SIGRTMIN + 3, "xterm-256color", false},
      {SIGABRT, "xterm-256color", true},  {SIGSEGV, "xterm-256color", true},
      {SIGBUS, "xterm-256color", true},   {SIGHUP, "vt100", false},
      {SIGABRT, "vt100", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.sig << " on " << c.type);
    PtyTerminal pty(80, 25);
    ASSERT_TRUE(pty.ok());
    const int master = pty.Master();
    const pid_t pid = StartChild(pty, c.type);
    std::string out;
    ASSERT_TRUE(ReadUntil(master, out, "READY", 5000)) << out;
    out.clear();
    kill(pid, c.sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ReadUntil(master, out, "", 20);  // all it wrote is waiting by now
    if (c.raisedAgain) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.sig) << status;
    }
    EXPECT_NE(out.find("\x1b[m"), std::string::npos) << out;  // attributes off
    EXPECT_EQ(out.find("$<"), std::string::npos) << out;      // no padding shown
    if (std::string(c.type) == "xterm-256color") {
      EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << out;  // the shell's screen
      EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << out;    // the cursor
    }
    termios modes{};
    tcgetattr(fileno(pty.Io().out), &modes);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
  }
}

}  // namespace
