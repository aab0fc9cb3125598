// The reports' temporary files: another program's is never touched, the
// leftovers of killed runs never use the names up, and a signal in the
// middle of a save leaves none behind.
#include "reports/savetext.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "report_fixture.h"
#include "reports/duplicates.h"
#include "reports/summary.h"

namespace {

using reports_test::HostNames;
using testing_support::TempDir;

// A host path that another program makes its own temporary file at just as
// this one makes its file of that name: between the look for a free name
// and the making of the file.
std::string gAppearing;

// What another program's temporary file holds while it writes it.
const std::string kTheirs(5000, 'o');

// Makes path as another program's temporary file: open, full and locked
// (the descriptor stays open for the life of the process).
int HoldAsAnotherProgram(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, kTheirs.data(), kTheirs.size()) != static_cast<ssize_t>(kTheirs.size()) ||
      flock(fd, LOCK_EX | LOCK_NB) != 0)
    ADD_FAILURE() << "cannot make " << path;
  return fd;
}

}  // namespace

// Every openat of this test program comes through here, so that the file
// named by gAppearing can come into being at the very moment the program
// creates the first temporary name.
extern "C" int openat(int dirFd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  using Real = int (*)(int, const char*, int, ...);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "openat"));
  if ((flags & O_CREAT) != 0 && !gAppearing.empty() && std::strcmp(path, "CVSU0000.$$$") == 0) {
    const std::string appearing = gAppearing;
    gAppearing.clear();
    HoldAsAnotherProgram(appearing);
  }
  return real(dirFd, path, flags, mode);
}

namespace {

// The worked example with README in A and in E\F.
void ReadmeTwice(const TempDir& t) {
  survey_runs::WorkedExample(t);
  t.File("A/README", 10);
  t.File("E/F/README", 2000);
}

struct Report {
  const char* keys;  // for RunOnMap: the first key, then the command's
  void (*command)(survey::Program&);
  const char* file;
  const char* holds;  // a part of the whole file
  const char* ends;   // how the whole file ends
};

const Report kReports[] = {
    {"x", reports::SaveSummary, "dd910523.cvu", "  \r\n \r\n Total ", "% full)\r\n"},
    {"x F5", reports::FindDuplicates, "CVSU.DUP",
     "CVSU detected the following duplicate files:\r\n\r\nREADME       C:\\A\r\n",
     "\r\nREADME       C:\\E\\F\r\n"},
};

// Whether a saved report is whole.
bool Whole(const Report& report, const std::string& saved) {
  const std::string ends = report.ends;
  return saved.find(report.holds) != std::string::npos && saved.size() >= ends.size() &&
         saved.compare(saved.size() - ends.size(), ends.size(), ends) == 0;
}

// Another program's temporary file under the first name, open, full and
// locked, whether it stood there before F2 or F5 or came just as the save
// made its own file: it keeps every byte, and the report is saved all the
// same under another temporary name, which is gone afterwards.
TEST(TempFiles, AnotherProgramsTemporaryFileIsLeftAlone) {
  for (const Report& report : kReports) {
    for (const bool appears : {false, true}) {
      SCOPED_TRACE(std::string(report.file) + (appears ? ", appearing" : ", there before"));
      TempDir t;
      ReadmeTwice(t);
      const std::string theirs = t.path() + "/CVSU0000.$$$";
      const int fd = appears ? -1 : HoldAsAnotherProgram(theirs);
      if (appears) gAppearing = theirs;
      const auto r = reports_test::RunOnMap(t.path(), report.keys, report.command);
      gAppearing.clear();
      ASSERT_EQ(r.exitCode, 0) << r.errors;
      if (!std::filesystem::exists(theirs)) GTEST_SKIP() << "this build's openat goes past the test";
      EXPECT_TRUE(survey_runs::ReadFile(theirs) == kTheirs) << "their file changed";
      const std::string saved = survey_runs::ReadFile(t.path() + "/" + report.file);
      EXPECT_TRUE(Whole(report, saved)) << saved;
      std::vector<std::string> names = {"A", "CVSU0000.$$$", "D", "E", "ROOT.TXT", report.file};
      std::sort(names.begin(), names.end());
      EXPECT_EQ(HostNames(t.path()), names);
      if (fd >= 0) close(fd);
    }
  }
}

// Every temporary name taken by a leftover of a killed run (a file nobody
// holds locked): the save takes the first one over, and the others stay.
// Every one held by another program: the save fails, is told, and touches
// none of them.
TEST(TempFiles, LeftoversNeverUseTheNamesUp) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "left over");
    TempDir t;
    ReadmeTwice(t);
    std::vector<int> fds;
    for (int i = 0; i < 100; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "CVSU%04d.$$$", i);
      const std::string path = t.path() + "/" + name;
      if (held) {
        fds.push_back(HoldAsAnotherProgram(path));
      } else {
        std::ofstream(path) << kTheirs;
      }
    }
    const auto r =
        reports_test::RunOnMap(t.path(), held ? "x Snap Enter" : "x", reports::SaveSummary);
    for (const int fd : fds) close(fd);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto names = HostNames(t.path());
    EXPECT_EQ(names.size(), 104u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "dd910523.cvu"), held ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(t.path() + "/CVSU0000.$$$"), held);
    for (int i = 1; i < 100; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "/CVSU%04d.$$$", i);
      EXPECT_TRUE(survey_runs::ReadFile(t.path() + name) == kTheirs) << name;
    }
    if (held) {
      ASSERT_EQ(r.snaps.size(), 2u);
      EXPECT_NE(reports_test::Row(r.snaps[0], 25).find("not saved: access denied"),
                std::string::npos);
    } else {
      const std::string saved = survey_runs::ReadFile(t.path() + "/dd910523.cvu");
      EXPECT_TRUE(Whole(kReports[0], saved)) << saved;
    }
  }
}

// A signal that ends the program in the middle of a save (here the
// file-size limit's, raised by the write itself) leaves no temporary file:
// neither a report nor a CVSU0000.$$$ is there afterwards.
TEST(TempFiles, SignalDuringASaveLeavesNoTemporaryFile) {
  for (const char* keys : {"Enter F2 Esc", "Enter F3 F5 Esc"}) {
    SCOPED_TRACE(keys);
    TempDir t;
    for (int i = 0; i < 80; ++i) t.File("D" + std::to_string(i) + "/README", 1);
    const auto before = HostNames(t.path());
    // Files of at most 1 KiB (512 bytes for some shells), no core file; no
    // snapshots, which would meet the limit first.
    const auto r = survey_runs::Run(
        t.path(), keys, {"-c", "ulimit -c 0; ulimit -f 1; exec \"$0\"", survey_runs::CvsuPath()},
        {{"CVSU_SNAP", ""}}, "/bin/sh");
    EXPECT_EQ(r.exitCode, 128 + SIGXFSZ) << r.errors;
    EXPECT_EQ(HostNames(t.path()), before);
  }
}

}  // namespace
