// The built cvsu's scan file commands: --export and --compare --report,
// their exit codes and messages, and ncdu reading what cvsu wrote.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "headless_harness.h"
#include "shell_output.h"
#include "tmpfs_mount.h"
#include "platform/scanfile/scanreader.h"

namespace {

using scanfile::ScanTree;
using testing_support::TempDir;

struct Ran {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a shell command in dir with standard error kept apart (outside
// dir, which may be the tree scanned).
Ran Shell(const std::string& dir, const std::string& command) {
  char name[] = "/tmp/cvsu-stderr-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  const std::string err = name;
  Ran r;
  const testing_support::ShellRun run =
      testing_support::ShellOutput("cd '" + dir + "' && " + command + " 2>'" + err + "'");
  if (run.status == -1) return r;
  r.out = run.out;
  r.code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  r.err = Slurp(err);
  unlink(err.c_str());
  return r;
}

const std::string kCvsu = std::string(CVSU_BINARY_DIR) + "/cvsu";

void Write(const std::string& path, size_t size) { std::ofstream(path) << std::string(size, 'x'); }

ScanTree Load(const std::string& bytes) {
  ScanTree tree;
  const auto r = scanfile::ReadScan(bytes, tree);
  EXPECT_TRUE(r.ok) << scanfile::Describe(r);
  return tree;
}

// Every entry of a with its sizes is in b, and the counts agree.
void ExpectSameEntries(const ScanTree& a, const ScanTree& b) {
  ASSERT_EQ(a.Size(), b.Size());
  std::vector<std::pair<ScanTree::Index, ScanTree::Index>> todo{{a.Root(), b.Root()}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    ASSERT_EQ(a.At(x).children, b.At(y).children) << a.Name(x);
    for (ScanTree::Index i = a.At(x).firstChild; i < a.At(x).firstChild + a.At(x).children; ++i) {
      const ScanTree::Index j = b.Find(y, a.Name(i));
      ASSERT_NE(j, ScanTree::kNone) << a.Name(i);
      EXPECT_EQ(a.At(i).asize, b.At(j).asize) << a.Name(i);
      EXPECT_EQ(a.At(i).dsize, b.At(j).dsize) << a.Name(i);
      EXPECT_EQ(a.IsDirectory(i), b.IsDirectory(j)) << a.Name(i);
      if (a.IsDirectory(i)) todo.push_back({i, j});
    }
  }
}

// cvsu as a user without privileges, so that a directory without
// permissions cannot be read (root reads them all).
std::string Unprivileged() {
  if (geteuid() != 0) return kCvsu;
  if (access("/usr/bin/setpriv", X_OK) != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups " + kCvsu;
}

// Hard links, a FIFO, a sparse file, a name that is not UTF-8, a mount
// point and a directory that cannot be read: ncdu reads cvsu's export and
// writes the same entries back with the same sizes.
TEST(ScanFiles, ExportIsReadByNcdu) {
  if (access("/usr/bin/ncdu", X_OK) != 0) GTEST_SKIP() << "ncdu is not installed";
  const std::string cvsu = Unprivileged();
  if (cvsu.empty()) GTEST_SKIP() << "cannot drop privileges here";
  TempDir t, out;
  chmod(t.path().c_str(), 0755);
  chmod(out.path().c_str(), 0777);
  Write(t.path() + "/a", 3000);
  t.Dir("d/e");
  Write(t.path() + "/d/e/big", 70000);
  ASSERT_EQ(link((t.path() + "/a").c_str(), (t.path() + "/d/hard").c_str()), 0);
  ASSERT_EQ(mkfifo((t.path() + "/fifo").c_str(), 0644), 0);
  t.File("sparse", 5 << 20);
  Write(t.path() + "/caf\xe9", 1);
  t.Dir("locked/inside");
  chmod((t.path() + "/locked").c_str(), 0);
  t.Dir("mnt");
  testing_support::TmpfsMount tmpfs(t.path() + "/mnt");
  if (tmpfs.ok) Write(t.path() + "/mnt/hidden", 10);
  const Ran r = Shell(out.path(), cvsu + " --export scan.json '" + t.path() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  // No progress line without a terminal; the unreadable directory counted.
  EXPECT_EQ(r.err, "cvsu: 1 entry could not be read; it is marked so in " + out.path() +
                       "/scan.json\n");
  const ScanTree mine = Load(Slurp(out.path() + "/scan.json"));
  EXPECT_TRUE(mine.At(mine.Find(mine.Root(), "locked")).flags & scanfile::flag::ReadError);
  const Ran again = Shell(out.path(), "ncdu -f scan.json -o again.json");
  ASSERT_EQ(again.code, 0) << again.err;
  ExpectSameEntries(mine, Load(Slurp(out.path() + "/again.json")));
}

TEST(ScanFiles, ExportToStandardOutputAndItsFailures) {
  TempDir t;
  Write(t.path() + "/f", 5);
  const Ran out = Shell(t.path(), kCvsu + " --export - .");
  ASSERT_EQ(out.code, 0) << out.err;
  const ScanTree s = Load(out.out);
  EXPECT_NE(s.Find(s.Root(), "f"), ScanTree::kNone);
  // Redirected into the tree, the output is no part of it.
  ASSERT_EQ(Shell(t.path(), kCvsu + " --export - > inside.json").code, 0);
  const ScanTree inside = Load(Slurp(t.path() + "/inside.json"));
  EXPECT_EQ(inside.Find(inside.Root(), "inside.json"), ScanTree::kNone);

  const Ran nowhere = Shell(t.path(), kCvsu + " --export no/such/scan.json");
  EXPECT_EQ(nowhere.code, 1);
  EXPECT_EQ(nowhere.err.rfind("cvsu: cannot write ", 0), 0u) << nowhere.err;
  const Ran full = Shell(t.path(), kCvsu + " --export - > /dev/full");
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.err.find("No space left"), std::string::npos) << full.err;
  EXPECT_EQ(Shell(t.path(), kCvsu + " --export").code, 2);
  EXPECT_EQ(Shell(t.path(), kCvsu + " --export x.json --compare y.json --report").code, 2);
  EXPECT_EQ(Shell(t.path(), kCvsu + " --export x.json /no/such/dir").code, 2);
}

TEST(ScanFiles, CompareReport) {
  TempDir t, out;
  t.Dir("A/B");
  Write(t.path() + "/A/B/b", 300);
  t.Dir("gone");
  ASSERT_EQ(Shell(out.path(), kCvsu + " --export old.json '" + t.path() + "'").code, 0);
  Write(t.path() + "/A/B/b", 100);
  t.Dir("E/F");
  Write(t.path() + "/E/F/big", 5000000);
  rmdir((t.path() + "/gone").c_str());
  const Ran r = Shell(t.path(), kCvsu + " --report --compare '" + out.path() + "/old.json'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "+5,000,000\t+1\tE/F\tnew\n"
            "-200\t0\tA/B\n"
            "0\t0\tE\tnew\n"
            "0\t0\tgone\tvanished\n");
  // A bad old scan: its message with the byte, exit 1, nothing else.
  std::ofstream(out.path() + "/bad.json") << R"([1,2,{},[{"name":"/"},{"name":"a/b"}]])";
  const Ran bad = Shell(t.path(), kCvsu + " --compare '" + out.path() + "/bad.json' --report");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "cvsu: " + out.path() + "/bad.json: byte 35: a name holding \"/\": \"a/b\"\n");
}

// A scan through a pipe, as from another machine (ssh server ncdu -xo- /).
TEST(ScanFiles, ImportFromStandardInput) {
  TempDir t;
  const std::string sample =
      std::string(CVSU_SOURCE_DIR) + "/tests/platform/scanfile/samples/ncdu-1.18.json";
  const Ran r = Shell(t.path(), "cat '" + sample + "' | CVSU_KEYS='Enter Snap Esc' CVSU_SNAP=map " +
                                    kCvsu + " --import -");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Slurp(t.path() + "/map").find("DOCS"), std::string::npos);
  const Ran bad = Shell(t.path(), "echo '[2]' | " + kCvsu + " --import -");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "cvsu: standard input: byte 2: major version 2 is not 1\n");
}

}  // namespace
