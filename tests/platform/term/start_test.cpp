// Starting a program: closed standard descriptors, settings that are wrong
// or carry control bytes, and no terminal to draw on.
#include "platform/term/start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "headless_harness.h"

namespace {

using testing_support::TempDir;

// Whether fd is open on /dev/null.
bool OnDevNull(int fd) {
  struct stat got {}, null {};
  return fstat(fd, &got) == 0 && stat("/dev/null", &null) == 0 && got.st_rdev == null.st_rdev &&
         S_ISCHR(got.st_mode);
}

TEST(Start, ClosedStandardDescriptorsGetDevNull) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(0);
    close(1);
    close(2);
    pc::GuardStandardDescriptors();
    const int next = open("/", O_RDONLY | O_DIRECTORY);  // what a scan opens
    _exit(OnDevNull(0) && OnDevNull(1) && OnDevNull(2) && next > 2 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

bool AllPrintable(const std::string& text) {
  for (const char c : text)
    if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) return false;
  return true;
}

// Settings that stop a headless run before it starts, or when its first
// snapshot cannot be written; the messages never carry raw control bytes.
TEST(Start, WrongSettingsAreToldAndEndTheRun) {
  TempDir dir;
  const struct {
    std::map<std::string, std::string> env;
    int exitCode;
    const char* message;
  } cases[] = {
      {{{"CVSU_KEYS", "Esc \x1b]0;owned\x07"}}, 2, "unknown key name \\x1b]0;owned\\x07"},
      {{{"CVSU_CLOCK", "1991-02-31 10:00"}}, 1, "CVSU_CLOCK: not a valid date and time: 1991"},
      {{{"CVSU_CLOCK", "-1991-05-23 10:00"}}, 1, "CVSU_CLOCK"},
      {{{"CVSU_CLOCK", "1991-05-23 10:00\x1b[2J"}}, 1, "10:00\\x1b[2J"},
      {{{"CVSU_SNAP", dir.path() + "/missing/run.snap"}}, 1, "cannot write CVSU_SNAP file "},
      {{{"CVSU_SNAP", dir.path()}}, 1, "Is a directory"},
      {{{"CVSU_SNAP", "/dev/full"}}, 1, "cannot write CVSU_SNAP file /dev/full: No space"},
      {{{"CVSU_CLOCK", ""}}, 0, ""},  // empty: not set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto env = c.env;
    if (!env.count("CVSU_KEYS")) env["CVSU_KEYS"] = "Esc";
    const auto r = testing_support::RunProgram("termdemo", {}, dir.path(), env);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_TRUE(AllPrintable(r.errors)) << r.errors;
  }
}

// Runs termdemo in a session of its own (no controlling terminal) with
// standard output on a file: it says so and ends with exit code 1.
TEST(Start, NoTerminalAtAllIsToldWithExitCodeOne) {
  TempDir dir;
  const std::string out = dir.path() + "/out", err = dir.path() + "/err";
  const std::string exe = std::string(CVSU_BINARY_DIR) + "/termdemo";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    char* const argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    char* const envp[] = {const_cast<char*>("TERM=xterm-256color"), nullptr};
    execve(exe.c_str(), argv, envp);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::stringstream errors, output;
  errors << std::ifstream(err).rdbuf();
  output << std::ifstream(out).rdbuf();
  EXPECT_NE(errors.str().find("no terminal"), std::string::npos) << errors.str();
  EXPECT_EQ(output.str(), "");
}

}  // namespace
