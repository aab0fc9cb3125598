// The scan file reader: good files into trees, bad ones refused with their
// message and the byte where the reading stopped.
#include "platform/scanfile/scanreader.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace {

using scanfile::ReadScan;
using scanfile::ScanTree;

// The file opens an array with major 1, minor 2 and a metadata object. Scan appends the root and
// the closing bracket.
const std::string kHead = R"([1,2,{"progname":"t","progver":"1","timestamp":1700000000},)";

std::string Scan(const std::string& root) { return kHead + root + "]"; }

TEST(ScanReader, ReadsTreeWithEveryField) {
  // "ext" holds nested arrays, and an object follows the tree. The read is expected to succeed
  // with both present.
  const std::string file = kHead +
      R"([{"name":"/srv/x","asize":4096,"dsize":4096,"dev":2049,"mtime":5},)"
      R"({"name":"b.txt","asize":5,"dsize":4096,"ino":77,"hlnkc":true,"nlink":2},)"
      R"({"name":"fifo","notreg":true,"uid":0,"ext":{"a":[1,[2,{}]]}},)"
      R"([{"name":"mnt","dev":41,"excluded":"othfs"}],)"
      R"([{"name":"a","read_error":true},{"name":"sparse","asize":1048576}],)"
      R"({"name":"skip","excluded":"pattern"})"
      R"(],{"later":[true]}])";
  ScanTree tree;
  const auto r = ReadScan(file, tree);
  ASSERT_TRUE(r.ok) << scanfile::Describe(r);
  EXPECT_EQ(tree.meta.timestamp, 1700000000);
  // The metadata has neither cvsu_total nor cvsu_free, so no totals are recorded.
  EXPECT_FALSE(tree.meta.hasTotals);
  const auto root = tree.Root();
  EXPECT_EQ(tree.Name(root), "/srv/x");
  ASSERT_EQ(tree.At(root).children, 5u);
  // Children come sorted by name bytes.
  const char* sorted[] = {"a", "b.txt", "fifo", "mnt", "skip"};
  // After sorting, a directory's children stand side by side from firstChild, so firstChild + i
  // walks them in name order.
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_EQ(tree.Name(tree.At(root).firstChild + i), sorted[i]);
  const auto b = tree.Find(root, "b.txt");
  ASSERT_NE(b, ScanTree::kNone);
  EXPECT_EQ(tree.At(b).asize, 5u);
  EXPECT_EQ(tree.At(b).ino, 77u);
  EXPECT_EQ(tree.At(b).nlink, 2u);
  EXPECT_TRUE(tree.At(b).flags & scanfile::flag::HardLink);
  // b.txt has no "dev" of its own, so Device gives its directory's 2049. mnt instead gives its own
  // 41.
  EXPECT_EQ(tree.Device(b), 2049u);  // from its directory
  const auto mnt = tree.Find(root, "mnt");
  EXPECT_TRUE(tree.IsDirectory(mnt));
  EXPECT_EQ(tree.At(mnt).excluded, scanfile::Excluded::OtherFs);
  EXPECT_EQ(tree.Device(mnt), 41u);
  const auto a = tree.Find(root, "a");
  EXPECT_TRUE(tree.At(a).flags & scanfile::flag::ReadError);
  EXPECT_EQ(tree.At(tree.Find(a, "sparse")).asize, 1048576u);
  EXPECT_TRUE(tree.At(tree.Find(root, "fifo")).flags & scanfile::flag::NotRegular);
  // "skip" is a plain object, so it is an entry and not a directory, even with "excluded" set.
  EXPECT_FALSE(tree.IsDirectory(tree.Find(root, "skip")));
  EXPECT_EQ(tree.Find(root, "zzz"), ScanTree::kNone);
}

// Names are bytes: raw bytes that are not UTF-8 and control bytes load as
// they are, escapes are decoded.
TEST(ScanReader, NamesAreBytes) {
  const std::string file =
      Scan("[{\"name\":\"/r\"},{\"name\":\"\xff\xfe\"},{\"name\":\"tab\\tq\\\"\\u00e9\"}]");
  ScanTree tree;
  ASSERT_TRUE(ReadScan(file, tree).ok);
  EXPECT_NE(tree.Find(tree.Root(), "\xff\xfe"), ScanTree::kNone);
  EXPECT_NE(tree.Find(tree.Root(), "tab\tq\"\xc3\xa9"), ScanTree::kNone);
}

TEST(ScanReader, ReadsTotalsAndDeepNesting) {
  std::string deep;
  // The tree is 100000 directories deep, each named "d", with one file at the bottom. The read
  // must survive that depth.
  for (int i = 0; i < 100000; ++i) deep += "[{\"name\":\"d\"},";
  deep += "{\"name\":\"f\",\"asize\":1}";
  for (int i = 0; i < 100000; ++i) deep += "]";
  // Major 1, minor 0. cvsu_total and cvsu_free in the metadata set hasTotals.
  const std::string file = R"([1,0,{"cvsu_total":1000,"cvsu_free":9},[{"name":"/"},)" + deep + "]]";
  ScanTree tree;
  const auto r = ReadScan(file, tree);
  ASSERT_TRUE(r.ok) << scanfile::Describe(r);
  EXPECT_TRUE(tree.meta.hasTotals);
  EXPECT_EQ(tree.meta.total, 1000u);
  EXPECT_EQ(tree.meta.free, 9u);
  // The count is the root, the 100000 nested directories and the file f: 100002.
  EXPECT_EQ(tree.Size(), 100002u);
}

TEST(ScanReader, ReadsFromDescriptorInBlocks) {
  std::string files;
  // 20000 entries of roughly 25 bytes make a file of about 500 KB. It is read through the
  // descriptor rather than from a string.
  for (int i = 0; i < 20000; ++i) files += ",{\"name\":\"f" + std::to_string(i) + "\",\"asize\":3}";
  const std::string file = Scan("[{\"name\":\"/r\"}" + files + "]");
  char path[] = "/tmp/scanreaderXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
  // The write left the offset at the end. Rewinding lets the read begin at the first byte.
  lseek(fd, 0, SEEK_SET);
  ScanTree tree;
  const auto r = ReadScan(fd, tree);
  close(fd);
  unlink(path);
  ASSERT_TRUE(r.ok) << scanfile::Describe(r);
  EXPECT_EQ(tree.At(tree.Root()).children, 20000u);
}

struct Bad {
  const char* what;
  std::string file;
  const char* message;  // the start of the message
  // The byte offset where the reading stopped. For example, "major 2" expects 2, just past the
  // number 2 in "[2,".
  long offset;          // -1: not checked
};

TEST(ScanReader, RefusesBadFilesWithMessageAndOffset) {
  // This is one byte over the 4096-byte limit on names.
  const std::string name4097(4097, 'n');
  const Bad cases[] = {
      {"empty", "", "not a scan file: it is empty", 0},
      {"not JSON", "hello", "not JSON: Invalid value.", 0},
      {"not an array", "{}", "not a scan file: it does not begin", 0},
      {"truncated", Scan("[{\"name\":\"/r\"},{\"name\":\"a\"").substr(0, 60),
       "the file ends too early (truncated)", 60},
      {"garbage after", Scan("[{\"name\":\"/r\"}]") + "x", "not JSON: The document root", -1},
      {"major 2", R"([2,0,{},[{"name":"/"}]])", "major version 2 is not 1", 2},
      {"no version", R"(["1",0,{},[{"name":"/"}]])", "not a scan file: no version", -1},
      {"no metadata", R"([1,0,[{"name":"/"}]])", "not a scan file: the metadata", -1},
      {"no tree", R"([1,0,{}])", "not a scan file: it ends before its tree", -1},
      {"root a file", Scan(R"({"name":"/"})"), "the root is not a directory", -1},
      {"root a number", Scan("7"), "the root is not a directory", -1},
      {"empty dir array", Scan(R"([{"name":"/"},[]])"), "a directory's array does not begin", -1},
      {"dir without object", Scan(R"([{"name":"/"},[5]])"), "a directory's array", -1},
      {"entry a string", Scan(R"([{"name":"/"},"x"])"), "an entry that is neither", -1},
      {"no name", Scan(R"([{"name":"/"},{"asize":1}])"), "an entry without a name", -1},
      {"empty name", Scan(R"([{"name":"/"},{"name":""}])"), "an empty name", -1},
      {"dot", Scan(R"([{"name":"/"},{"name":"."}])"), "the name \".\"", -1},
      {"dot dot", Scan(R"([{"name":"/"},[{"name":".."}]])"), "the name \"..\"", -1},
      {"slash", Scan(R"([{"name":"/"},{"name":"a/b"}])"), "a name holding \"/\"", -1},
      {"nul", Scan(R"([{"name":"/"},{"name":"a\u0000b"}])"), "a name holding a NUL", -1},
      {"long name", Scan(R"([{"name":"/"},{"name":")" + name4097 + "\"}]"),
       "a name longer than 4096 bytes", -1},
      {"name number", Scan(R"([{"name":"/"},{"name":5}])"), "a name that is not a string", -1},
      {"negative", Scan(R"([{"name":"/"},{"name":"a","asize":-1}])"),
       "\"asize\" is not an integer from 0 to 2^63-1", -1},
      {"2^63", Scan(R"([{"name":"/"},{"name":"a","dsize":9223372036854775808}])"),
       "\"dsize\" is not an integer", -1},
      {"fraction", Scan(R"([{"name":"/"},{"name":"a","nlink":1.5}])"), "\"nlink\" is not", -1},
      {"huge", Scan(R"([{"name":"/"},{"name":"a","ino":1e30}])"), "\"ino\" is not", -1},
      {"string size", Scan(R"([{"name":"/"},{"name":"a","asize":"1"}])"), "\"asize\" is not", -1},
      {"bad total", R"([1,2,{"cvsu_free":-5},[{"name":"/"}]])", "\"cvsu_free\" is not", -1},
      {"flag", Scan(R"([{"name":"/"},{"name":"a","notreg":1}])"), "\"notreg\" is not true", -1},
      {"object name", Scan(R"([{"name":"/"},{"name":{}}])"), "the field \"name\" holds", -1},
      {"duplicate", Scan(R"([{"name":"/"},{"name":"a"},[{"name":"b"}],[{"name":"a"}]])"),
       "two entries named \"a\" in one directory", -1},
  };
  for (const Bad& c : cases) {
    ScanTree tree;
    const auto r = ReadScan(c.file, tree);
    EXPECT_FALSE(r.ok) << c.what;
    // rfind(message, 0) == 0 holds only when r.message begins with the expected text, so the rest
    // of the message may vary.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.what << ": " << r.message;
    if (c.offset >= 0) {
      EXPECT_EQ(r.offset, static_cast<uint64_t>(c.offset)) << c.what;
    }
    // Whatever the fault, the offset never points past the end of the input. For "truncated" it is
    // exactly the 60 bytes kept.
    EXPECT_LE(r.offset, c.file.size()) << c.what;
    // A refused file leaves no root, so no half-built tree can be used.
    EXPECT_EQ(tree.Root(), ScanTree::kNone) << c.what;
  }
}

// The offset of a duplicate is that of its later entry, wherever the two
// stand in the directory.
TEST(ScanReader, DuplicateOffsetIsTheLaterEntry) {
  const std::string file = Scan(R"([{"name":"/"},{"name":"z"},{"name":"a"},{"name":"z"}])");
  ScanTree tree;
  const auto r = ReadScan(file, tree);
  ASSERT_FALSE(r.ok);
  // rfind finds the second "z"; adding 3 steps past its name and closing quote. The "a" between
  // the two does not move the reported point to the first "z".
  EXPECT_EQ(r.offset, file.rfind("\"z\"") + 3);
}

}  // namespace

namespace {

// A directory of count files named "file N" (N from 0), listed from the
// highest number down; dup adds a second "file 7" at the end.
std::string BigDirectory(const std::string& name, int count, bool dup) {
  // Names go from "file count-1" down to "file 0", the reverse of their sorted order. The extra
  // "file 7" comes last, followed directly by the closing bracket.
  std::string out = R"([{"name":")" + name + "\"}";
  for (int i = count - 1; i >= 0; --i) out += R"(,{"name":"file )" + std::to_string(i) + "\"}";
  if (dup) out += R"(,{"name":"file 7"})";
  return out + "]";
}

// Large directories are sorted while the reading goes on; the tree and
// the first duplicate come out as they would one at a time, whatever
// follows in the file.
TEST(ScanReader, LargeDirectoriesSortedAsTheReadingGoesOn) {
  const std::string good = Scan("[{\"name\":\"/\"}," + BigDirectory("a", 3000, false) + "," +
                                BigDirectory("b", 2000, false) + "]");
  ScanTree tree;
  ASSERT_TRUE(ReadScan(good, tree).ok);
  const auto a = tree.Find(tree.Root(), "a");
  ASSERT_NE(a, ScanTree::kNone);
  EXPECT_EQ(tree.At(a).children, 3000u);
  // Adjacent names must strictly increase, which checks both the order and that no name appears
  // twice.
  for (uint32_t i = 1; i < 3000; ++i)
    ASSERT_LT(tree.Name(tree.At(a).firstChild + i - 1), tree.Name(tree.At(a).firstChild + i));
  EXPECT_NE(tree.Find(tree.Find(tree.Root(), "b"), "file 1999"), ScanTree::kNone);

  const std::string dup = BigDirectory("a", 3000, true);
  // Each tail follows the directory that holds the duplicate. Whether more follows cleanly, holds
  // a second duplicate or a bad name, or ends the file early, the first duplicate must still be
  // the one reported.
  const std::string laterFaults[] = {
      "," + BigDirectory("b", 2000, false) + "]",  // none: the root closes
      "," + BigDirectory("b", 2000, true) + "]",   // a second duplicate
      ",{\"name\":\"\"}]",                          // a bad name
      ",[{\"name\":\"c\"},",                        // the file ends
  };
  for (const std::string& later : laterFaults) {
    const std::string file = Scan("[{\"name\":\"/\"}," + dup + later);
    // The tree still holds the good read from above, so a root of kNone afterwards shows that a
    // failure clears it.
    const auto r = ReadScan(file, tree);
    EXPECT_FALSE(r.ok) << later;
    EXPECT_EQ(r.message, "two entries named \"file 7\" in one directory") << later;
    // Only the appended "file 7" is followed by "]", so find lands on it. The 16 bytes of
    // {"name":"file 7" put the offset just after its name's closing quote.
    EXPECT_EQ(r.offset, file.find("{\"name\":\"file 7\"}]") + 16) << later;  // after its name
    EXPECT_EQ(tree.Root(), ScanTree::kNone);
  }
}

}  // namespace
