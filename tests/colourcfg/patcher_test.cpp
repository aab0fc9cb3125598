// Writing the digits into a program file: where the record is found, what
// changes in the file, and every failure shown before the program ends.
#include "colourcfg/patcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "colourcfg_runs.h"
#include "fake_backend.h"
#include "forwarding_backend.h"

namespace {

using colourcfg_runs::ProgramBytes;
using colourcfg_runs::ReadFile;
using colourcfg_runs::WriteProgram;
using testing_support::SnapText;

const std::string kNewDigits = "14030115041413150400061411";

// Opens CVSU.EXE in dir on a fresh machine and writes the digits.
colourcfg::PatchResult Patch(const std::string& dir, const std::string& digits = kNewDigits) {
  auto t = testing_support::MakeTestMachine({}, false, dir);
  colourcfg::TargetFile file;
  EXPECT_EQ(t.m().dos.Open(colourcfg::kTargetName, pc::OpenMode::ReadWrite, file.handle), 0);
  file.open = true;
  const colourcfg::PatchResult r = colourcfg::WriteRecordDigits(t.m().dos, file, digits);
  EXPECT_FALSE(file.open);
  return r;
}

// The bytes expected after patching the record at offset at.
std::string Patched(std::string bytes, size_t at, const std::string& digits = kNewDigits) {
  bytes.replace(at + 5, 26, digits);
  return bytes;
}

struct PlaceCase {
  size_t size;
  std::vector<size_t> records;
  long patchedAt;  // -1: no record found, the file stays as it was
};

// The marker's first byte must lie in 29,501..54,994 of the first 55,000
// bytes; the first one there is patched, and only its 26 digits change.
TEST(Patcher, FindsTheFirstRecordInTheWindowAndChangesOnlyItsDigits) {
  const PlaceCase cases[] = {
      {60000, {29500}, -1},
      {60000, {29501}, 29501},
      {60000, {54994}, 54994},
      {60000, {54995}, -1},
      {60000, {32019}, 32019},
      {60000, {30000, 40000}, 30000},
      {60000, {100, 40000}, 40000},
      {29000, {100}, -1},
      {54999, {54994}, -1},   // the digits would run past the end of the file
      {55031, {54994}, 54994},
      {0, {}, -1},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", first record at "
                                    << (c.records.empty() ? 0 : c.records[0]));
    testing_support::TempDir dir;
    const std::string before = ProgramBytes(c.size, c.records);
    const std::string path = WriteProgram(dir.path(), before);
    const colourcfg::PatchResult r = Patch(dir.path());
    const std::string after = ReadFile(path);
    if (c.patchedAt < 0) {
      EXPECT_EQ(r.outcome, colourcfg::PatchOutcome::NoRecord);
      EXPECT_TRUE(after == before) << "file changed";
    } else {
      EXPECT_EQ(r.outcome, colourcfg::PatchOutcome::Done);
      EXPECT_TRUE(after == Patched(before, static_cast<size_t>(c.patchedAt)));
    }
  }
}

// A write the system refuses (here the file-size limit, as a full disk would)
// is reported with its error code, not as success.
TEST(Patcher, RefusedWriteIsReported) {
  testing_support::TempDir dir;
  WriteProgram(dir.path(), ProgramBytes(60000, {32019}));
  testing_support::HeadlessOptions options;
  options.startDir = dir.path();
  const auto r = testing_support::RunHeadless("", options, [](pc::Machine& m) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{32000, 32000};  // below the record, above the snapshot
    setrlimit(RLIMIT_FSIZE, &limit);
    su::ScreenUtil su;
    su::InitScreenUtil(su, m);
    colourcfg::TargetFile file;
    colourcfg::OpenTargetFile(m, su, file);
    pc::WriteLn(m, "question");
    colourcfg::PatchExecutable(m, su, file, kNewDigits);
    pc::WriteLn(m, "not reached");
  });
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.snaps.size(), 1u);
  const auto text = SnapText(r.snaps[0]);
  EXPECT_EQ(text[0].substr(0, 8), "question") << "the screen is not cleared first";
  EXPECT_EQ(text[1].substr(0, 36), "IoError 39 trying to write CVSU.EXE ");
  EXPECT_NE(r.errors.find("IoError 39 trying to write CVSU.EXE"), std::string::npos);
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> lines;  // the screen's first rows
};

// Files the configurator cannot use: it says why on a cleared screen before
// any of its own screens, ends with exit code 0 and leaves the file alone.
TEST(Patcher, UnusableFilesAreRefusedWithTheirMessage) {
  const RefusalCase cases[] = {
      {"missing", {"CVSU.EXE is not in the current directory. Cannot Customize."}},
      {"read-only", {"IoError 5 trying to open CVSU.EXE"}},
      {"directory", {"IoError 5 trying to open CVSU.EXE"}},
      {"no record", {"Incorrect version of CVSU", "", "Cannot change colors..."}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const std::string name = c.name;
    const std::string bytes = ProgramBytes(60000, name == "no record"
                                                      ? std::vector<size_t>{}
                                                      : std::vector<size_t>{32019});
    std::string path;
    if (name == "read-only") path = WriteProgram(dir.path(), bytes, 0555);
    if (name == "no record") path = WriteProgram(dir.path(), bytes);
    if (name == "directory") dir.Dir("CVSU.EXE");
    // Enter for every element and the title question: a usable file would
    // be written.
    const auto r = colourcfg_runs::RunConfigurator(dir.path(), "Enter Enter Enter Enter Enter Enter Enter Enter n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_FALSE(r.snaps.empty());
    const auto text = SnapText(r.snaps.back());
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(text[i], c.lines[i] + std::string(80 - c.lines[i].size(), ' '));
    if (name != "no record") {
      EXPECT_EQ(r.snaps.size(), 1u);
      for (size_t i = c.lines.size(); i < 25; ++i) EXPECT_EQ(text[i], std::string(80, ' '));
    }
    if (!path.empty()) {
      EXPECT_TRUE(ReadFile(path) == bytes) << "file changed";
    }
  }
}

// The headless machine's backend, passed through, with one thing done at
// the n-th wait for a key (n from 1).
class ActAtKey : public testing_support::ForwardingBackend {
 public:
  ActAtKey(std::unique_ptr<pc::Backend> inner, int n, std::function<void()> act)
      : ForwardingBackend(std::move(inner)), n_(n), act_(std::move(act)) {}
  bool WaitKey(const pc::Screen& s, const pc::Cursor& c, bool mono, uint16_t& word) override {
    if (--n_ == 0) act_();
    return ForwardingBackend::WaitKey(s, c, mono, word);
  }

 private:
  int n_;
  std::function<void()> act_;
};

// CVSU.EXE replaced (a new copy renamed over it) or removed while the
// screens are open: neither the old file nor the new one is written; the
// configurator says "IoError 5 trying to open CVSU.EXE" on a cleared screen
// and on standard error, and ends with exit code 0.
TEST(Patcher, ProgramReplacedMeanwhileIsNotWritten) {
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "replaced");
    testing_support::TempDir dir, elsewhere;
    const std::string before = ProgramBytes(60000, {32019}), after = ProgramBytes(61000, {32019});
    const std::string path = WriteProgram(dir.path(), before);
    const std::string old = dir.path() + "/old";  // keeps the opened file at hand
    ASSERT_EQ(link(path.c_str(), old.c_str()), 0);
    testing_support::HeadlessOptions options;
    options.startDir = dir.path();
    const auto r = testing_support::RunHeadless(
        "Enter Enter Enter Enter Enter Enter Enter Enter n", options, [&](pc::Machine& m) {
          m.backend = std::make_unique<ActAtKey>(std::move(m.backend), 2, [&] {
            if (removed) {
              std::remove(path.c_str());
            } else {
              std::rename(WriteProgram(elsewhere.path(), after).c_str(), path.c_str());
            }
          });
          colourcfg::RunConfigurator(m);
        });
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_FALSE(r.snaps.empty());
    const auto text = SnapText(r.snaps.back());
    EXPECT_EQ(text[0], "IoError 5 trying to open CVSU.EXE" + std::string(47, ' '));
    EXPECT_EQ(text[1], std::string(80, ' '));
    EXPECT_NE(r.errors.find("IoError 5 trying to open CVSU.EXE"), std::string::npos) << r.errors;
    EXPECT_TRUE(ReadFile(old) == before) << "the old file was written";
    if (!removed) {
      EXPECT_TRUE(ReadFile(path) == after) << "the new file was written";
    }
  }
}

// A program file that is running cannot be opened for writing on Linux: it
// is refused like a read-only one.  (Hosts that allow such writes skip.)
TEST(Patcher, RunningProgramIsRefused) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/cvsu";
  std::filesystem::copy_file("/bin/sleep", path);
  char arg0[] = "cvsu", arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  bool busy = false;
  for (int i = 0; i < 200 && !busy; ++i) {  // until the program has started
    const int fd = open(path.c_str(), O_RDWR);
    busy = fd < 0;
    if (fd >= 0) close(fd);
    if (!busy) usleep(5000);
  }
  const auto r = busy ? colourcfg_runs::RunConfigurator(dir.path(), "Esc")
                      : testing_support::HeadlessResult{};
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!busy) GTEST_SKIP() << "this host lets a running program be written";
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_EQ(SnapText(r.snaps[0])[0].substr(0, 34), "IoError 5 trying to open CVSU.EXE ");
}

}  // namespace
