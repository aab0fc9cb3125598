// Running a program: found along PATH in DOS form, started with the host
// path of its argument, the terminal handed over around it.
#include <gtest/gtest.h>

#include "dos_test_tree.h"
#include "platform/core/machine.h"
#include "ui/kit.h"

namespace {

using dostest::TempTree;

// A backend that only counts the terminal hand-overs.
class CountingBackend : public pc::Backend {
 public:
  // Takes pointers to counters owned by the fixture, so the test can still read the counts after
  // handing the backend to the machine.
  explicit CountingBackend(int* suspends, int* resumes) : suspends_(suspends), resumes_(resumes) {}
  void Present(const pc::Screen&, const pc::Cursor&, bool) override {}
  bool WaitKey(const pc::Screen&, const pc::Cursor&, bool, uint16_t&) override { return false; }
  bool PollKey(uint16_t&) override { return false; }
  void Bell() override {}
  void Sleep(int) override {}
  // Each Suspend and Resume adds one to its counter, so a test can tell whether Exec handed the
  // terminal over and got it back.
  void Suspend() override { ++*suspends_; }
  void Resume() override { ++*resumes_; }
  void Shutdown(const pc::Screen&, bool) override {}

 private:
  int* suspends_;
  int* resumes_;
};

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.Dir("bin");
    t_.Dir("data");
    t_.File("data/Long File Name.txt", "text");
    // show writes how many arguments it got and the first one, then fails
    t_.File("bin/show", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " + t_.Path("out") + "\nexit 3\n",
            0755);
    // Not executable (0644). The error test expects 5 for it and no hand-over.
    t_.File("bin/plain.txt", "not a program", 0644);
    // Executable but not a script, so starting it fails. It is the only case in the error test
    // that still gets as far as handing the terminal over.
    t_.File("bin/garbage", std::string("\x01\x02garbage\n", 10), 0755);
    // A link to a real program. The error test still expects 5 for it, so a link is not run even
    // when its target could be.
    t_.Link("/bin/true", "bin/truelink");
    // A show.exe in the start directory that leaves a trap file if it is ever run. The first test
    // checks that the copy found along PATH runs instead.
    t_.File("show.exe", "#!/bin/sh\ntouch " + t_.Path("trap") + "\n", 0755);
    pc::MachineConfig cfg;
    // The start directory becomes the tree's root, so C:\BIN and C:\DATA name t_'s bin and data.
    cfg.startDir = t_.Root();
    // Two host PATH entries. The first test expects pathVariable to be just "C:\BIN", so the entry
    // that names no directory in the tree is left out.
    cfg.hostPath = t_.Path("bin") + ":/nonexistent";
    machine_ = std::make_unique<pc::Machine>(cfg, std::make_unique<CountingBackend>(&suspends_, &resumes_));
  }
  std::string Out() const { return dostest::ReadHost(t_.Path("out")); }

  TempTree t_;
  // Declared before machine_, so the counters are destroyed after the machine and its backend that
  // point at them.
  int suspends_ = 0, resumes_ = 0;
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(ExecTest, ShowFoundAlongPathRunsWithTheHostPath) {
  pc::Machine& m = *machine_;
  // The host PATH has been turned into DOS form when the machine was built.
  EXPECT_EQ(m.pathVariable, "C:\\BIN");
  std::string show;
  ASSERT_TRUE(pc::KitSearchPath(m.dos, m.pathVariable, "show.exe", show));
  // The result keeps the name as it was asked for ("show.exe") after the directory found on the
  // path.
  EXPECT_EQ(show, "C:\\BIN\\show.exe");
  // The DOS short name, with trailing spaces, reaches the program as the host path of the
  // long-named file, as one argument.
  EXPECT_EQ(pc::Exec(m, show, "C:\\DATA\\LONGFI~1.TXT   "), 0);  // its exit code 3 is ignored
  EXPECT_EQ(Out(), "1|" + t_.Path("data/Long File Name.txt"));
  // One suspend and one resume around the run.
  EXPECT_EQ(suspends_, 1);
  EXPECT_EQ(resumes_, 1);
  EXPECT_FALSE(t_.Exists("trap"));
}

TEST_F(ExecTest, ArgumentThatNamesNoFileIsPassedAsItIs) {
  struct Case { const char* line; std::string out; };
  // The argument line is not split at spaces: "hello world  " arrives as one argument without its
  // trailing spaces. A blank line gives no argument at all. A path that names an existing
  // directory is turned into its host path.
  const Case cases[] = {{"hello world  ", "1|hello world"},
                        {"C:\\DATA\\NOPE.TXT", "1|C:\\DATA\\NOPE.TXT"},
                        {"", "0|"},
                        {"   ", "0|"},
                        {"C:\\DATA", "1|" + t_.Path("data")}};
  for (const Case& c : cases) {
    // Exec returns 0 for every case even though show exits with 3.
    EXPECT_EQ(pc::Exec(*machine_, "C:\\BIN\\SHOW.EXE", c.line), 0) << c.line;
    EXPECT_EQ(Out(), c.out) << c.line;
  }
}

TEST_F(ExecTest, ErrorsForMissingAndUnrunnablePrograms) {
  struct Case { const char* program; uint16_t err; bool handedOver; };
  // Grouped by result: 2 for a missing file in an existing directory; 3 for a missing directory or
  // an unknown drive; 5 for a non-executable file, a directory or a link; 11 for a program that
  // cannot be started.
  const Case cases[] = {
      {"C:\\BIN\\NOPE.EXE", 2, false},  {"C:\\NOPE\\SHOW.EXE", 3, false},
      {"C:\\BIN\\PLAIN.TXT", 5, false}, {"C:\\BIN", 5, false},
      {"C:\\BIN\\TRUELINK", 5, false},  {"Q:\\SHOW.EXE", 3, false},
      {"C:\\BIN\\GARBAGE.EXE", 11, true}};
  for (const Case& c : cases) {
    // Reset for each case, so the counts belong to this program alone.
    suspends_ = resumes_ = 0;
    EXPECT_EQ(pc::Exec(*machine_, c.program, "x"), c.err) << c.program;
    // Only a program that is actually started gets the terminal handed over; the earlier checks
    // refuse the others without touching it.
    EXPECT_EQ(suspends_, c.handedOver ? 1 : 0) << c.program;
    // Every suspend is paired with a resume, even when starting fails.
    EXPECT_EQ(resumes_, suspends_) << c.program;
  }
  // show was never run by any case, since it writes out on every run.
  EXPECT_FALSE(t_.Exists("out"));
}

}  // namespace
