// The export: a host tree walked and written as a scan file, read back
// whole; the file written never half, never part of its own tree.
#include "platform/scanfile/scanexport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "as_nobody.h"
#include "headless_harness.h"
#include "tmpfs_mount.h"
#include "platform/scanfile/scanreader.h"

namespace {

using scanfile::ScanTree;
using testing_support::TempDir;
namespace fs = std::filesystem;

void Write(const TempDir& t, const std::string& rel, size_t size) {
  fs::create_directories((fs::path(t.path()) / rel).parent_path());
  std::ofstream(t.path() + "/" + rel, std::ios::binary) << std::string(size, 'x');
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

scanfile::ExportResult Export(const std::string& root, const std::string& file) {
  scanfile::ExportRequest request;
  request.root = root;
  request.file = file;
  request.progname = "cvsu";
  request.progver = "test";
  return scanfile::ExportScan(request);
}

ScanTree Load(const std::string& file) {
  ScanTree tree;
  const auto r = scanfile::ReadScan(Slurp(file), tree);
  EXPECT_TRUE(r.ok) << scanfile::Describe(r);
  return tree;
}

ScanTree::Index At(const ScanTree& t, const std::string& path) {
  ScanTree::Index at = t.Root();
  std::stringstream ss(path);
  for (std::string part; at != ScanTree::kNone && std::getline(ss, part, '/');)
    at = t.Find(at, part);
  return at;
}

// Everything the host shows of each kind of entry comes back from the file.
TEST(ScanExport, WritesEveryKindOfEntry) {
  TempDir t, out;
  Write(t, "a/data", 5000);
  t.Dir("b");
  ASSERT_EQ(link((t.path() + "/a/data").c_str(), (t.path() + "/b/hard").c_str()), 0);
  t.File("sparse", 1 << 20);
  ASSERT_EQ(mkfifo((t.path() + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/etc", (t.path() + "/link").c_str()), 0);
  Write(t, "caf\xe9 \"q\"\n", 3);
  t.Dir("mnt");
  testing_support::TmpfsMount tmpfs(t.path() + "/mnt");
  if (tmpfs.ok) Write(t, "mnt/inside", 10);
  const auto r = Export(t.path(), out.path() + "/scan.json");
  ASSERT_TRUE(r.ok) << r.error;
  const ScanTree s = Load(out.path() + "/scan.json");
  EXPECT_EQ(s.Name(s.Root()), fs::canonical(t.path()).string());
  EXPECT_EQ(s.At(At(s, "a/data")).asize, 5000u);
  EXPECT_GT(s.At(At(s, "a/data")).dsize, 0u);
  EXPECT_TRUE(s.At(At(s, "b/hard")).flags & scanfile::flag::HardLink);
  EXPECT_EQ(s.At(At(s, "b/hard")).ino, s.At(At(s, "a/data")).ino);
  EXPECT_EQ(s.At(At(s, "b/hard")).nlink, 2u);
  EXPECT_EQ(s.At(At(s, "sparse")).asize, 1u << 20);
  EXPECT_EQ(s.At(At(s, "sparse")).dsize, 0u);
  EXPECT_TRUE(s.At(At(s, "fifo")).flags & scanfile::flag::NotRegular);
  EXPECT_TRUE(s.At(At(s, "link")).flags & scanfile::flag::NotRegular);
  EXPECT_FALSE(s.IsDirectory(At(s, "link")));  // never followed
  EXPECT_EQ(s.At(At(s, "caf\xe9 \"q\"\n")).asize, 3u);
  const auto mnt = At(s, "mnt");
  ASSERT_TRUE(s.IsDirectory(mnt));
  EXPECT_EQ(s.At(mnt).children, 0u);
  if (tmpfs.ok) {
    EXPECT_EQ(s.At(mnt).excluded, scanfile::Excluded::OtherFs);
  }
  EXPECT_EQ(r.counts.unreadable, 0u);
  EXPECT_EQ(r.counts.entries, s.Size());
  EXPECT_TRUE(s.meta.hasTotals);
  EXPECT_EQ(s.meta.progname, "cvsu");
}

// The file inside the tree is left out of it, an existing one is replaced
// whole, and no temporary file stays behind.
TEST(ScanExport, FileInsideTheTreeReplacedWhole) {
  TempDir t;
  Write(t, "keep", 10);
  Write(t, "scan.json", 7);
  const mode_t old = umask(027);
  const auto r = Export(t.path(), t.path() + "/scan.json");
  umask(old);
  ASSERT_TRUE(r.ok) << r.error;
  const ScanTree s = Load(t.path() + "/scan.json");
  EXPECT_EQ(s.At(s.Root()).children, 1u);
  EXPECT_NE(At(s, "keep"), ScanTree::kNone);
  struct stat st;
  ASSERT_EQ(stat((t.path() + "/scan.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path()), fs::directory_iterator()), 2);
  // Through a link to it, the file is replaced and the link stays.
  TempDir links;
  ASSERT_EQ(symlink((t.path() + "/scan.json").c_str(), (links.path() + "/latest").c_str()), 0);
  ASSERT_TRUE(Export(t.path(), links.path() + "/latest").ok);
  EXPECT_TRUE(fs::is_symlink(links.path() + "/latest"));
  EXPECT_EQ(Load(t.path() + "/scan.json").At(Load(t.path() + "/scan.json").Root()).children, 1u);
}

// An export that cannot be completed leaves the old file as it was and no
// temporary file: a root that cannot be read, a full disk.
TEST(ScanExport, FailureLeavesTheOldFile) {
  TempDir t, out;
  Write(out, "scan.json", 0);
  std::ofstream(out.path() + "/scan.json") << "old";
  const auto gone = Export(t.path() + "/missing", out.path() + "/scan.json");
  EXPECT_FALSE(gone.ok);
  EXPECT_NE(gone.error.find("cannot read"), std::string::npos) << gone.error;
  EXPECT_EQ(Slurp(out.path() + "/scan.json"), "old");
  EXPECT_FALSE(Export(t.path(), out.path() + "/no/such/dir/scan.json").ok);

  out.Dir("small");
  testing_support::TmpfsMount small(out.path() + "/small", "size=8k");
  if (!small.ok) GTEST_SKIP() << "cannot mount here";
  std::ofstream(out.path() + "/small/scan.json") << "old";
  for (int i = 0; i < 2000; ++i) t.File("f" + std::to_string(i), i);
  const auto full = Export(t.path(), out.path() + "/small/scan.json");
  EXPECT_FALSE(full.ok);
  EXPECT_NE(full.error.find("No space left"), std::string::npos) << full.error;
  EXPECT_EQ(Slurp(out.path() + "/small/scan.json"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path() + "/small"), fs::directory_iterator()),
            1);
}

// A tree deeper than the walk keeps directories open, with entries beside
// each level, comes back whole.
TEST(ScanExport, DeepTreeComesBackWhole) {
  TempDir t, out;
  std::string path = t.path();
  for (int i = 0; i < 300; ++i) {
    path += "/d";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((path + "x").c_str(), 0755), 0);  // a sibling left for the way back
    std::ofstream(path + "x/f") << std::string(static_cast<size_t>(i), 'y');
  }
  const auto r = Export(t.path(), out.path() + "/scan.json");
  ASSERT_TRUE(r.ok) << r.error;
  const ScanTree s = Load(out.path() + "/scan.json");
  EXPECT_EQ(s.Size(), 1u + 300 * 3);
  std::string rel;
  for (int i = 0; i < 300; ++i) {
    const auto f = At(s, rel + "dx/f");
    ASSERT_NE(f, ScanTree::kNone) << i;
    EXPECT_EQ(s.At(f).asize, static_cast<uint64_t>(i));
    rel += "d/";
  }
}

// A directory that cannot be read is in the file, marked, and counted.
TEST(ScanExport, UnreadableDirectoryIsMarked) {
  TempDir t, out;
  Write(t, "locked/secret", 4);
  Write(t, "open/file", 4);
  chmod(t.path().c_str(), 0755);
  chmod(out.path().c_str(), 0777);
  chmod((t.path() + "/locked").c_str(), 0);
  const std::string file = out.path() + "/scan.json";
  const int code = testing_support::AsNobody([&] {
    const auto r = Export(t.path(), file);
    return r.ok && r.counts.unreadable == 1 ? 0 : 1;
  });
  if (code < 0) GTEST_SKIP() << "cannot drop privileges here";
  ASSERT_EQ(code, 0);
  const ScanTree s = Load(file);
  const auto locked = At(s, "locked");
  ASSERT_NE(locked, ScanTree::kNone);
  EXPECT_TRUE(s.At(locked).flags & scanfile::flag::ReadError);
  EXPECT_EQ(s.At(locked).children, 0u);
  EXPECT_NE(At(s, "open/file"), ScanTree::kNone);
}

}  // namespace
