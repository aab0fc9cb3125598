// cvsu --import: a scan read from a file surveyed as drive C:.  An export
// imported again shows the map, the extension window and the files window
// of the tree exactly as a survey of the tree itself.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless_harness.h"
#include "tmpfs_mount.h"
#include "survey_runs.h"

namespace {

using testing_support::TempDir;

void Write(const std::string& path, size_t size) { std::ofstream(path) << std::string(size, 'x'); }

// The built cvsu in dir with args, as a user without privileges when we
// are root (so that a directory without permissions cannot be read).
testing_support::HeadlessResult Cvsu(const std::string& dir, const std::string& keys,
                                     std::vector<std::string> args) {
  if (geteuid() != 0) return survey_runs::Run(dir, keys, args);
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                             survey_runs::CvsuPath()});
  return survey_runs::Run(dir, keys, args, {}, "/usr/bin/setpriv");
}

// Hard links, a mount point, an unreadable directory, a FIFO, a name that
// is not UTF-8 and a sparse file.
TEST(Import, ExportImportedShowsTheSameWindows) {
  if (!survey_runs::CanRunUnprivileged()) GTEST_SKIP() << "cannot drop privileges here";
  TempDir t, out;
  chmod(t.path().c_str(), 0755);
  chmod(out.path().c_str(), 0777);
  t.Dir("docs/old");
  Write(t.path() + "/docs/manual.txt", 3000);
  ASSERT_EQ(link((t.path() + "/docs/manual.txt").c_str(), (t.path() + "/docs/old/m.txt").c_str()),
            0);
  Write(t.path() + "/docs/caf\xe9.txt", 1);
  Write(t.path() + "/readme.txt", 12);
  Write(t.path() + "/a.txt", 7);
  t.File("sparse.img", 5 << 20);
  ASSERT_EQ(mkfifo((t.path() + "/pipe").c_str(), 0644), 0);
  t.Dir("locked/inside");
  chmod((t.path() + "/locked").c_str(), 0);
  t.Dir("mnt");
  testing_support::TmpfsMount tmpfs(t.path() + "/mnt");
  if (tmpfs.ok) Write(t.path() + "/mnt/hidden", 10);
  const std::string file = out.path() + "/scan.json";
  // The map; DOCS's extensions; its .TXT files, the name that is not UTF-8
  // among them.
  const std::string keys = "Enter Enter Snap Down Enter Snap Enter Snap Esc Esc Esc";
  const auto direct = Cvsu(t.path(), keys, {});
  ASSERT_EQ(Cvsu(out.path(), "", {"--export", file, t.path()}).exitCode, 0);
  const auto imported = Cvsu(out.path(), keys, {"--import", file});
  ASSERT_EQ(direct.snaps.size(), 4u) << direct.errors;
  ASSERT_EQ(imported.snaps.size(), 4u) << imported.errors;
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(survey_runs::WithoutTotals(imported.snaps[i]),
              survey_runs::WithoutTotals(direct.snaps[i])) << "screen " << i;
}

// F2 and F5 write beside the scan, into the root of D: (the directory cvsu
// was started in), and the first save says so on the hint line.
TEST(Import, SavesGoToTheStartDirectory) {
  TempDir start;
  const std::string sample =
      std::string(CVSU_SOURCE_DIR) + "/tests/platform/scanfile/samples/ncdu-1.18.json";
  const auto r = survey_runs::Run(start.path(), "Enter F2 Snap Enter F2 Snap Esc",
                                  {"--import", sample});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(testing_support::SnapText(r.snaps[0])[24].substr(0, 62),
            "Saved as D:\\dd910523.cvu: the scan is read-only - hit any key ");
  EXPECT_EQ(testing_support::SnapText(r.snaps[1])[24].find("Saved as"), std::string::npos);
  EXPECT_EQ(access((start.path() + "/dd910523.cvu").c_str(), F_OK), 0);
  EXPECT_NE(r.errors.find("cvsu: wrote " + start.path() + "/dd910523.cvu"), std::string::npos)
      << r.errors;
  // No totals in ncdu's file: zero, and no share of the drive.
  EXPECT_NE(testing_support::SnapText(r.snaps[0])[23].find("(    % full)"), std::string::npos);
}

// A bad file ends the program before any screen: its message, exit 1.
TEST(Import, BadFileEndsWithItsMessage) {
  TempDir start;
  std::ofstream(start.path() + "/bad.json") << R"([1,2,{},[{"name":"/"},{"name":".."}]])";
  const auto r = survey_runs::Run(start.path(), "Esc", {"--import", "bad.json"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.snaps.empty());
  EXPECT_EQ(r.errors, "cvsu: " + start.path() + "/bad.json: byte 34: the name \"..\"\n");
}

// A scan larger than the memory the program may have ends it with its
// message, exit 1, and no screen (not with an abort).  Sanitizers reserve
// more address space than the limit leaves, so they skip it.
TEST(Import, ScanLargerThanTheMemoryEndsWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit the limit";
#endif
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  TempDir start;
  {
    std::ofstream out(start.path() + "/big.json");
    out << R"([1,2,{},[{"name":"/"},[{"name":"d"})";
    for (int i = 0; i < 300000; ++i) out << R"(,{"name":"file number )" << i << R"( of a long list.txt"})";
    out << "]]]";
  }
  const auto r = survey_runs::Run(start.path(), "Esc",
                                  {"--as=40000000", survey_runs::CvsuPath(), "--import", "big.json"},
                                  {}, "/usr/bin/prlimit");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.snaps.empty());
  EXPECT_EQ(r.errors.rfind("cvsu: " + start.path() + "/big.json: byte ", 0), 0u) << r.errors;
  EXPECT_NE(r.errors.find(": not enough memory to hold the scan\n"), std::string::npos) << r.errors;
}

}  // namespace
