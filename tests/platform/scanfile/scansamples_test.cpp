// The checked-in scan files of ncdu, gdu and the hand-made ones load, with
// their hard links, special files and raw names as the peers wrote them.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/scanfile/scancompare.h"
#include "platform/scanfile/scanreader.h"

namespace {

using scanfile::ScanTree;

ScanTree Load(const std::string& name) {
  const std::string path =
      std::string(CVSU_SOURCE_DIR) + "/tests/platform/scanfile/samples/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  ScanTree tree;
  const auto r = scanfile::ReadScan(fd, tree);
  close(fd);
  EXPECT_TRUE(r.ok) << name << ": " << scanfile::Describe(r);
  return tree;
}

ScanTree::Index Path(const ScanTree& t, std::initializer_list<const char*> names) {
  ScanTree::Index at = t.Root();
  for (const char* n : names) {
    if (at == ScanTree::kNone) return at;
    at = t.Find(at, n);
  }
  return at;
}

// The peers' files of one tree give the same directories with the same
// own bytes, whatever each writer left out (gdu writes no "notreg" on a
// FIFO, and marks only the second name of a hard link).
TEST(ScanSamples, PeersFilesLoadTheSameTree) {
  for (const char* name : {"ncdu-1.18.json", "ncdu-1.18-extended.json", "gdu-5.22.json"}) {
    SCOPED_TRACE(name);
    const ScanTree t = Load(name);
    ASSERT_NE(t.Root(), ScanTree::kNone);
    EXPECT_EQ(t.Name(t.Root()), "/tmp/cvsu-sample");
    EXPECT_EQ(t.At(t.Root()).children, 4u);
    const auto link = Path(t, {"docs", "old", "manual-link.txt"});
    ASSERT_NE(link, ScanTree::kNone);
    EXPECT_TRUE(t.At(link).flags & scanfile::flag::HardLink);
    EXPECT_EQ(t.At(link).ino, 10985438u);
    EXPECT_EQ(t.At(Path(t, {"src", "sparse.img"})).asize, 2097152u);
    EXPECT_EQ(t.At(Path(t, {"src", "sparse.img"})).dsize, 0u);
    EXPECT_TRUE(t.At(Path(t, {"src", "readme-link"})).flags & scanfile::flag::NotRegular);
    EXPECT_TRUE(t.IsDirectory(Path(t, {"empty"})));
    EXPECT_EQ(scanfile::OwnCountsOf(t, Path(t, {"src"})).bytes, 12345u + 2097152u + 9u);
    EXPECT_EQ(scanfile::OwnCountsOf(t, Path(t, {"src"})).files, 4u);
    EXPECT_EQ(scanfile::OwnCountsOf(t, Path(t, {"docs"})).files, 2u);
  }
  // ncdu keeps the raw byte of a name that is not UTF-8; gdu replaced it.
  EXPECT_NE(Path(Load("ncdu-1.18.json"), {"docs", "caf\xe9.txt"}), ScanTree::kNone);
  EXPECT_NE(Path(Load("gdu-5.22.json"), {"docs", "caf\xef\xbf\xbd.txt"}), ScanTree::kNone);
}

TEST(ScanSamples, EveryFieldAndRawNames) {
  const ScanTree t = Load("every-field.json");
  ASSERT_NE(t.Root(), ScanTree::kNone);
  EXPECT_TRUE(t.meta.hasTotals);
  EXPECT_EQ(t.meta.total, 1000000000u);
  EXPECT_EQ(t.meta.free, 250000000u);
  EXPECT_EQ(t.At(t.Root()).children, 16u);
  EXPECT_EQ(t.At(Path(t, {"big"})).asize, 9223372036854775807u);
  EXPECT_TRUE(t.At(Path(t, {"unstattable"})).flags & scanfile::flag::ReadError);
  EXPECT_TRUE(t.At(Path(t, {"locked"})).flags & scanfile::flag::ReadError);
  // Mount points are directories, whichever form they were written in.
  EXPECT_TRUE(t.IsDirectory(Path(t, {"mnt"})));
  EXPECT_TRUE(t.IsDirectory(Path(t, {"oldmnt"})));
  EXPECT_FALSE(t.IsDirectory(Path(t, {"proc"})));
  EXPECT_EQ(t.At(Path(t, {"skipped.o"})).excluded, scanfile::Excluded::Pattern);
  EXPECT_NE(Path(t, {"ctl\x01name\x1f"}), ScanTree::kNone);
  EXPECT_NE(Path(t, {"quote\"back\\slash"}), ScanTree::kNone);

  const ScanTree raw = Load("raw-names.json");
  for (auto names : {std::initializer_list<const char*>{"caf\xe9"}, {"\xff\xfe\xfd"},
                     {"\xc3\x28" "dir", "half\xe2\x82"}, {"ok-\xc3\xa9"}})
    EXPECT_NE(Path(raw, names), ScanTree::kNone) << *names.begin();
}

}  // namespace
