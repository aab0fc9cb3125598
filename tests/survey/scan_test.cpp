// The directory scan against an in-memory tree (any attribute byte, failing
// listings) and against the real file system (sizes over 2 GiB, many files,
// cut paths), the two passes that complete the table, and the progress shown.
#include "survey/scan.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "deep_chain.h"
#include "fake_backend.h"
#include "fake_lister.h"
#include "headless_harness.h"

namespace {

using survey::DirTable;
using testing_support::FakeLister;

// A tree text as the map shows it: · for a blank and the line glyphs.
std::string Glyphs(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (static_cast<uint8_t>(c)) {
      case ' ': out += "·"; break;
      case 179: out += "│"; break;
      case 192: out += "└"; break;
      case 195: out += "├"; break;
      case 196: out += "─"; break;
      default: out += c;
    }
  }
  return out;
}

// A fresh machine and program, with the text window and cursor as start-up
// leaves them before the scan (the title screen's output window).
struct Scanner {
  testing_support::TestMachine t;
  survey::Program p;
  explicit Scanner(bool mono = false, const std::string& startDir = "/tmp")
      : t(testing_support::MakeTestMachine({}, mono, startDir)), p(t.m()) {
    su::InitScreenUtil(p.su, t.m());
    pc::Window(t.m(), 36, 2, 78, 20);
    pc::GotoXY(t.m(), 1, 1);
  }
  int unreadable = 0;
  uint16_t rootError = 0;
  void Scan(survey::DirLister& lister, int64_t driveSize = 1 << 30, bool finish = true) {
    survey::ScanState s{p, lister};
    survey::ScanDirectory(s, "C:", "\\*.*", pc::attr::Any);
    unreadable = s.unreadable;
    rootError = s.rootError;
    if (!finish) return;
    survey::ComputePercentages(p.dirs, driveSize);
    survey::FinishTreeLines(p.dirs);
  }
  const survey::DirEntry& Row(int n) const { return p.dirs.rows[n]; }
};

// Name list entry n as its DOS name padded to 12 and its directory's number.
std::string Entry(const survey::DupNameList& names, int n) {
  const survey::DupName& e = names.entries[n];
  return survey::DupShownName(names, e) + std::to_string(e.Dir);
}

// Makes the directories of a tree, each given by its path below the root
// ("A", "A\B"), in listing order.
void Tree(FakeLister& fs, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const size_t slash = path.rfind('\\');
    const std::string parent = slash == std::string::npos ? "C:" : "C:\\" + path.substr(0, slash);
    fs.Dir(parent, slash == std::string::npos ? path : path.substr(slash + 1));
  }
  fs.dirs["C:"];
}

struct TreeCase {
  const char* what;
  std::vector<std::string> paths;
  std::vector<std::string> texts;  // rows 2.. after both passes
  std::vector<int> levels;
  std::vector<int> parents;  // rows 2.. : the row of the directory holding each
};

// Tree texts, levels and parent rows after the scan and both passes.
TEST(ScanTree, RowsAfterBothPasses) {
  const TreeCase cases[] = {
      {"worked example",
       {"A", "A\\B", "A\\B\\C", "D", "E", "E\\F"},
       {"·├─A", "·│·├─B", "·│·│·└─C", "·├─D", "·└─E", "···└─F"},
       {2, 3, 4, 2, 2, 3},
       {1, 2, 3, 1, 1, 6}},
      {"only X", {"X"}, {"·└─X"}, {2}, {1}},
      {"last root directory with a deep subtree",
       {"A", "E", "E\\F", "E\\F\\G"},
       {"·├─A", "·└─E", "···└─F", "·····└─G"},
       {2, 2, 3, 4},
       {1, 1, 3, 4}},
      {"a chain deeper than the levels grow",
       {"A", "A\\B", "A\\B\\C", "A\\B\\C\\D", "A\\B\\C\\D\\E", "A\\B\\C\\D\\E\\F",
        "A\\B\\C\\D\\E\\F\\G", "A\\B\\C\\D\\E\\F\\G\\H", "A\\B\\C\\D\\E\\F\\G\\X"},
       {"·└─A", "···├─B", "···│·├─C", "···│·│·├─D", "···│·│·│·├─E", "···│·│·│·│·├─F",
        "···│·│·│·│·│·├─G", "···│·│·│·│·│···├─H", "·····│·│·│·│···└─X"},
       {2, 3, 4, 5, 6, 7, 8, 8, 8},
       {1, 2, 3, 4, 5, 6, 7, 8, 8}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLister fs;
    Tree(fs, c.paths);
    Scanner s;
    s.Scan(fs);
    ASSERT_EQ(s.p.dirs.Count, static_cast<int>(c.texts.size()) + 1);
    EXPECT_EQ(s.Row(1).TreeText, " \\ (ROOT)");
    EXPECT_EQ(s.Row(1).Level, 1);
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(Glyphs(s.Row(static_cast<int>(i) + 2).TreeText), c.texts[i]) << "row " << i + 2;
      EXPECT_EQ(s.Row(static_cast<int>(i) + 2).Level, c.levels[i]) << "row " << i + 2;
      EXPECT_EQ(s.p.dirs.rows[i + 2].Parent, c.parents[i]) << "row " << i + 2;
    }
    EXPECT_EQ(s.p.dirs.rows[1].Parent, 0);
  }
}

// Before the passes a lone subdirectory has its connector; each row's full
// path is told by its parent and name.
TEST(ScanTree, RowsAndPathsBeforeThePasses) {
  FakeLister fs;
  Tree(fs, {"X"});
  Scanner s;
  s.Scan(fs, 0, false);
  EXPECT_EQ(Glyphs(s.Row(2).TreeText), "·├─X");
  EXPECT_EQ(survey::FullPath(s.p.dirs, 1), "C:");
  EXPECT_EQ(survey::FullPath(s.p.dirs, 2), "C:\\X");
  EXPECT_EQ(fs.asked, (std::vector<std::string>{"C:\\*.*", "C:\\X\\*.*"}));
}

// A root with files only: one row with all the bytes; the passes change nothing.
TEST(ScanTree, RootWithFilesOnly) {
  FakeLister fs;
  fs.File("C:", "A.TXT", 3000);
  fs.File("C:", "B.TXT", 1000);
  Scanner s;
  s.Scan(fs, 8000);
  ASSERT_EQ(s.p.dirs.Count, 1);
  EXPECT_EQ(s.Row(1).TreeText, " \\ (ROOT)");
  EXPECT_EQ(s.Row(1).Level, 1);
  EXPECT_EQ(s.Row(1).Bytes, 4000);
  EXPECT_EQ(s.Row(1).Bytes, 4000);
  EXPECT_EQ(s.Row(1).FileCount, 2);
  EXPECT_DOUBLE_EQ(s.Row(1).PercentOfUsed, 100);
  EXPECT_DOUBLE_EQ(s.Row(1).PercentOfTotal, 50);
}

struct AttrCase {
  uint8_t attr;
  int64_t size;
  bool descended;    // gets a row of its own, listed
  int rootFiles;     // counted as a file of the root
  int64_t rootBytes;
  bool recorded;     // its name is in the duplicate list
  const char* text;  // its row's tree text after the passes, if descended
};

// What each attribute byte of an entry named "ENTRY" in the root makes of it.
TEST(ScanEntries, AttributeBytes) {
  const AttrCase cases[] = {
      {0x10, 0, true, 0, 0, false, "·└─ENTRY"},
      {0x12, 0, true, 0, 0, false, "·└─ENTRY·(H)"},
      {0x11, 0, false, 1, 0, true, nullptr},
      {0x30, 0, false, 1, 0, true, nullptr},
      {0x28, 77, false, 0, 0, false, nullptr},
      {0x08, 0, false, 1, 0, true, nullptr},
      {0x20, 77, false, 1, 77, true, nullptr},
      {0x27, 5, false, 1, 5, true, nullptr},
  };
  for (const AttrCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attr));
    FakeLister fs;
    fs.File("C:", "ENTRY", c.size, c.attr);
    fs.dirs["C:\\ENTRY"] = {{".", 0x10, 0}, {"..", 0x10, 0}, {"IN.TXT", 0x20, 9}};
    Scanner s;
    s.Scan(fs);
    EXPECT_EQ(s.p.dirs.Count, c.descended ? 2 : 1);
    EXPECT_EQ(s.Row(1).FileCount, c.rootFiles);
    EXPECT_EQ(s.Row(1).Bytes, c.rootBytes);
    const bool inList = s.p.dupNames.Count > 0 && Entry(s.p.dupNames, 1) == "ENTRY       1";
    EXPECT_EQ(inList, c.recorded);
    if (c.descended) {
      EXPECT_EQ(Glyphs(s.Row(2).TreeText), c.text);
      EXPECT_EQ(s.Row(2).FileCount, 1);
      EXPECT_EQ(s.Row(2).Bytes, 9);
    }
  }
}

// "." and ".." are neither counted nor recorded; their sizes still add.
TEST(ScanEntries, DotEntriesAreNotCounted) {
  FakeLister fs;
  fs.Dir("C:", "S");
  fs.dirs["C:\\S"] = {{".", 0x10, 3}, {"..", 0x10, 4}, {"A.TXT", 0x20, 10}};
  Scanner s;
  s.Scan(fs);
  EXPECT_EQ(s.Row(2).FileCount, 1);
  EXPECT_EQ(s.Row(2).Bytes, 17);
  ASSERT_EQ(s.p.dupNames.Count, 1);
  EXPECT_EQ(Entry(s.p.dupNames, 1), "A.TXT       1");
}

// Equal names in the root and a subdirectory differ only in their directory
// number; the root gets its own number though the subdirectory came first.
TEST(ScanEntries, EqualNamesInTwoDirectories) {
  FakeLister fs;
  fs.Dir("C:", "SUB");
  fs.File("C:\\SUB", "SAME.TXT", 1);
  fs.File("C:", "SAME.TXT", 2);
  fs.File("C:", "LONGNAME.EXTRA", 2);
  Scanner s;
  s.Scan(fs);
  ASSERT_EQ(s.p.dupDirs.Count, 2);
  EXPECT_EQ(survey::DupDirPath(s.p.dupDirs, &s.p.dirs, 1), "C:\\SUB");
  EXPECT_EQ(survey::DupDirPath(s.p.dupDirs, &s.p.dirs, 2), "C:");
  ASSERT_EQ(s.p.dupNames.Count, 3);
  EXPECT_EQ(Entry(s.p.dupNames, 1), "SAME.TXT    1");
  EXPECT_EQ(Entry(s.p.dupNames, 2), "SAME.TXT    2");
  EXPECT_EQ(Entry(s.p.dupNames, 3), "LONGNAME.EXT2");
}

// Each directory's path in the duplicate list is the first 30 characters
// of its full path, at every depth: shallow ones found from the table, deep
// ones (whose 30 characters are all of their upper levels) kept.
TEST(ScanEntries, DuplicatePathsAtEveryDepth) {
  FakeLister fs;
  std::string path = "C:";
  for (int depth = 2; depth <= 20; ++depth) {
    fs.Dir(path, "D");
    path += "\\D";
    fs.File(path, "F.TXT", 1);
  }
  Scanner s;
  s.Scan(fs);
  ASSERT_EQ(s.p.dupDirs.Count, 19);
  for (int32_t n = 1; n <= s.p.dupDirs.Count; ++n) {
    const std::string full = survey::FullPath(s.p.dirs, s.p.dupDirs.Rows[n]);
    EXPECT_EQ(survey::DupDirPath(s.p.dupDirs, &s.p.dirs, n), full.substr(0, 30)) << full;
  }
}

// The 4,001st name is dropped silently, and later directories add no path;
// the totals still count every file.
TEST(ScanLimits, NameListFull) {
  FakeLister fs;
  for (int i = 1; i <= 4001; ++i) fs.File("C:", "F" + std::to_string(i), 1);
  fs.Dir("C:", "LATE");
  fs.File("C:\\LATE", "X.TXT", 5);
  Scanner s;
  s.Scan(fs);
  EXPECT_EQ(s.p.dupNames.Count, 4000);
  EXPECT_EQ(Entry(s.p.dupNames, 4000), "F4000       1");
  EXPECT_EQ(s.p.dupDirs.Count, 1);
  EXPECT_EQ(s.Row(1).FileCount, 4001);
  EXPECT_EQ(s.Row(1).Bytes, 4001);
  EXPECT_EQ(s.Row(2).FileCount, 1);
  EXPECT_EQ(s.Row(2).Bytes, 5);
}

// The 201st directory gets no row and is not listed; the message is on the
// hint line; the 200 rows are complete and the root's listing goes on.
TEST(ScanLimits, TableFull) {
  FakeLister fs;
  for (int i = 1; i <= 201; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "D%03d", i);
    fs.Dir("C:", name);
    fs.File(std::string("C:\\") + name, "F.TXT", i);
  }
  fs.File("C:", "LAST.TXT", 1000);
  Scanner s;
  s.Scan(fs);
  ASSERT_EQ(s.p.dirs.Count, 200);
  EXPECT_EQ(survey::FullPath(s.p.dirs, 200), "C:\\D199");
  EXPECT_EQ(s.Row(200).Bytes, 199);
  EXPECT_EQ(s.Row(200).FileCount, 1);
  EXPECT_EQ(s.Row(1).Bytes, 1000);
  for (const std::string& asked : fs.asked) {
    EXPECT_NE(asked, "C:\\D200\\*.*");
    EXPECT_NE(asked, "C:\\D201\\*.*");
  }
  std::string row25;
  for (int col = 1; col <= 79; ++col) row25 += static_cast<char>(s.t.m().screen.Char(col, 25));
  EXPECT_EQ(row25, std::string("Too many directories...hit enter for partial MAP").append(31, ' '));
  EXPECT_EQ(s.t.backend->waits, 0);
}

// A chain of 21 nested directories: lines stop after column 12, the level
// stays 8 from depth 7 on and falls to 7 where the connector is cut off.
TEST(ScanLimits, DeepNesting) {
  FakeLister fs;
  std::vector<std::string> paths;
  std::string path;
  for (int depth = 1; depth <= 21; ++depth) {
    path += (depth > 1 ? "\\N" : "N") + std::to_string(depth);
    paths.push_back(path);
  }
  Tree(fs, paths);
  Scanner s;
  s.Scan(fs, 1, false);
  ASSERT_EQ(s.p.dirs.Count, 22);
  const struct {
    int depth, level;
    const char* text;
  } rows[] = {
      {1, 2, "·├─N1"},
      {7, 8, "·│·│·│·│·│·│·├─N7"},
      {8, 8, "·│·│·│·│·│·│···├─N8"},
      {14, 8, "·│·│·│·│·│·│···············├─N14"},
      {19, 8, "·│·│·│·│·│·│·························├─N"},
      {20, 8, "·│·│·│·│·│·│···························├"},
      {21, 7, "·│·│·│·│·│·│····························"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "depth " << r.depth);
    EXPECT_EQ(Glyphs(s.Row(r.depth + 1).TreeText), r.text);
    EXPECT_EQ(s.Row(r.depth + 1).Level, r.level);
    EXPECT_LE(s.Row(r.depth + 1).TreeText.size(), 40u);
  }
}

struct FailCase {
  uint16_t error;
  size_t after;
  int files;
  bool marked;  // the row shows " (!)" and is counted as unreadable
};

// A listing that fails ends there, whatever the error; the directory keeps
// its row and what was counted before, and unless the error is "no more
// files" the row is marked and counted, never passed off as complete.
TEST(ScanErrors, FailingListingEnds) {
  const FailCase cases[] = {{5, 2, 2, true}, {3, 0, 0, true}, {2, 1, 1, true}, {18, 3, 3, false}};
  for (const FailCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "error " << c.error << " after " << c.after);
    FakeLister fs;
    fs.Dir("C:", "BAD");
    fs.dirs["C:\\BAD"] = {{"A", 0x20, 1}, {"B", 0x20, 1}, {"C", 0x20, 1}, {"D", 0x20, 1}};
    fs.failures["C:\\BAD"] = {c.after, c.error};
    fs.File("C:", "ROOT.TXT", 7);
    Scanner s;
    s.Scan(fs);
    ASSERT_EQ(s.p.dirs.Count, 2);
    EXPECT_EQ(s.Row(2).FileCount, c.files);
    EXPECT_EQ(s.Row(2).Bytes, c.files);
    EXPECT_EQ(s.Row(1).FileCount, 1);
    EXPECT_EQ(Glyphs(s.Row(2).TreeText), c.marked ? "·└─BAD·(!)" : "·└─BAD");
    EXPECT_EQ(s.unreadable, c.marked ? 1 : 0);
    EXPECT_EQ(s.Row(1).TreeText, " \\ (ROOT)");
    EXPECT_EQ(s.rootError, 0);
  }
}

// The paths of a chain of nested directories N1, N1\N2, ... of the given
// depth, the last one named last.
std::vector<std::string> Chain(int depth, const std::string& last) {
  std::vector<std::string> paths;
  std::string path;
  for (int k = 1; k <= depth; ++k) {
    path += (k > 1 ? "\\" : "") + (k < depth ? "N" + std::to_string(k) : last);
    paths.push_back(path);
  }
  return paths;
}

struct MarkCase {
  const char* what;
  std::vector<std::string> paths;  // the last one, with attr, fails at once
  uint8_t attr;
  const char* text;  // its tree text after both passes
  int level;
};

// The mark follows the hidden mark and always shows within 40 characters:
// the name (or the deep tree's blanks) is cut to make room, and the level
// is that of the unmarked row.
TEST(ScanErrors, UnreadableMarkAlwaysShows) {
  const MarkCase cases[] = {
      {"plain", {"LOCKED"}, 0x10, "·└─LOCKED·(!)", 2},
      {"hidden", {"CACHE~1"}, 0x12, "·└─CACHE~1·(H)·(!)", 2},
      {"name cut", Chain(10, "LONGNAME.EXT"), 0x12, "·····│·│·│·│·······└─LONGNAME.EX·(H)·(!)", 8},
      {"connector cut", Chain(19, "N19"), 0x10, "·····│·│·│·│·························(!)", 8},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLister fs;
    Tree(fs, std::vector<std::string>(c.paths.begin(), c.paths.end() - 1));
    const std::string& last = c.paths.back();
    const size_t slash = last.rfind('\\');
    const std::string parent = slash == std::string::npos ? "C:" : "C:\\" + last.substr(0, slash);
    fs.Dir(parent, last.substr(slash == std::string::npos ? 0 : slash + 1), c.attr);
    fs.failures["C:\\" + last] = {0, 5};
    Scanner s;
    s.Scan(fs);
    const auto& row = s.Row(s.p.dirs.Count);
    EXPECT_EQ(Glyphs(row.TreeText), c.text);
    EXPECT_LE(row.TreeText.size(), 40u);
    EXPECT_EQ(row.Level, c.level);
    EXPECT_EQ(s.unreadable, 1);
  }
}

struct RootCase {
  const char* what;
  size_t after;
  uint16_t error;
  uint16_t rootError;  // kept for start-up to stop the program
  bool marked;
};

// A root whose very first entry fails keeps its error instead of becoming
// an empty drive; a root that fails part-way is marked like any directory;
// an empty root is no failure.
TEST(ScanErrors, RootListing) {
  const RootCase cases[] = {
      {"denied at once", 0, 5, 5, false},
      {"gone", 0, 3, 3, false},
      {"fails part-way", 1, 5, 0, true},
      {"empty", 0, 18, 0, false},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLister fs;
    fs.File("C:", "A.TXT", 5);
    fs.File("C:", "B.TXT", 6);
    fs.failures["C:"] = {c.after, c.error};
    Scanner s;
    s.Scan(fs);
    EXPECT_EQ(s.rootError, c.rootError);
    EXPECT_EQ(s.unreadable, c.marked ? 1 : 0);
    EXPECT_EQ(s.Row(1).TreeText, c.marked ? " \\ (ROOT) (!)" : " \\ (ROOT)");
    EXPECT_EQ(s.Row(1).Level, 1);
  }
}

// Error 8 from any listing ends the scan with std::bad_alloc, never a map
// with a hole in it.
TEST(ScanErrors, NotEnoughMemoryEndsTheScan) {
  for (const char* dir : {"C:", "C:\\SUB"}) {
    SCOPED_TRACE(dir);
    FakeLister fs;
    fs.Dir("C:", "SUB");
    fs.File("C:\\SUB", "X.TXT", 1);
    fs.failures[dir] = {1, 8};
    Scanner s;
    EXPECT_THROW(s.Scan(fs), std::bad_alloc);
  }
}

// Sparse files claiming more than 64 bits can count: each directory's sum
// stops at the largest value instead of wrapping negative, and the shares of
// the bytes found stay between 0 and 100 and add up to 100.
TEST(ScanTotals, SumsPastSixtyFourBitsSaturate) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  FakeLister fs;
  fs.File("C:", "ROOT.BIN", kMax - 1);
  fs.Dir("C:", "HUGE");
  for (const char* name : {"A.BIN", "B.BIN", "C.BIN"}) fs.File("C:\\HUGE", name, kMax);
  fs.Dir("C:", "EXACT");
  fs.File("C:\\EXACT", "A.BIN", kMax - 10);
  fs.File("C:\\EXACT", "B.BIN", 10);
  Scanner s;
  s.Scan(fs, int64_t{1} << 40);
  ASSERT_EQ(s.p.dirs.Count, 3);
  const int64_t expected[] = {kMax - 1, kMax, kMax};
  double sum = 0;
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_EQ(s.Row(i).Bytes, expected[i - 1]);
    EXPECT_GT(s.Row(i).PercentOfUsed, 33.3);
    EXPECT_LT(s.Row(i).PercentOfUsed, 33.4);
    EXPECT_GT(s.Row(i).PercentOfTotal, 1000);
    sum += s.Row(i).PercentOfUsed;
  }
  EXPECT_NEAR(sum, 100, 1e-9);
}

struct PercentCase {
  std::vector<int64_t> bytes;
  int64_t drive;
  std::vector<double> ofTotal, ofUsed;
};

// Both percentage columns, with 64-bit sums and a zero base giving 0.
TEST(ScanPercentages, BothColumns) {
  const int64_t g = int64_t{1} << 30;
  const PercentCase cases[] = {
      {{3 * g, g}, 8 * g, {37.5, 12.5}, {75, 25}},
      {{0, 0}, 100, {0, 0}, {0, 0}},
      {{50, 150}, 0, {0, 0}, {25, 75}},
  };
  for (const PercentCase& c : cases) {
    DirTable t;
    t.Count = static_cast<int>(c.bytes.size());
    for (size_t i = 0; i < c.bytes.size(); ++i) t.rows[i + 1].Bytes = c.bytes[i];
    survey::ComputePercentages(t, c.drive);
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      EXPECT_DOUBLE_EQ(t.rows[i + 1].PercentOfTotal, c.ofTotal[i]) << "row " << i + 1;
      EXPECT_DOUBLE_EQ(t.rows[i + 1].PercentOfUsed, c.ofUsed[i]) << "row " << i + 1;
    }
  }
}

// The path in red on row 4 from column 38, the rest of the line cleared,
// and one blue mark per directory from the box's top-left corner.
TEST(ScanProgress, PathAndMarks) {
  FakeLister fs;
  Tree(fs, {"LONGER", "B"});
  Scanner s;
  pc::Machine& m = s.t.m();
  for (int col = 38; col <= 78; ++col) m.screen.Char(col, 4) = 'x';
  s.Scan(fs, 1, false);
  const std::string shown = "C:\\B";
  for (int col = 38; col <= 78; ++col) {
    const size_t i = static_cast<size_t>(col - 38);
    EXPECT_EQ(m.screen.Char(col, 4), i < shown.size() ? shown[i] : ' ') << "column " << col;
  }
  EXPECT_EQ(m.screen.Attr(38, 4) & 0x0F, 4);
  for (int col = 38; col <= 40; ++col) {
    EXPECT_EQ(m.screen.Char(col, 5), 4) << "column " << col;
    EXPECT_EQ(m.screen.Attr(col, 5) & 0x0F, 1) << "column " << col;
  }
  EXPECT_NE(m.screen.Char(41, 5), 4);
}

// A path longer than the progress line is cut at column 78 and never wraps
// onto the feature panel below it.
TEST(ScanProgress, LongPathStaysOnItsLine) {
  FakeLister fs;
  std::string path = "C:";
  for (int i = 0; i < 6; ++i) {
    fs.Dir(path, "ABCDEFGH");
    path += "\\ABCDEFGH";
  }
  Scanner s;
  pc::Machine& m = s.t.m();
  s.Scan(fs, 1, false);
  EXPECT_EQ(m.screen.Char(78, 4), path[40]);
  for (int col = 1; col <= 37; ++col) EXPECT_EQ(m.screen.Char(col, 5), ' ') << "column " << col;
}

// Marks wrap at the box's right edge: 250 directories leave 200 marks in
// the box (the 42nd at the start of its second line) and none outside it.
TEST(ScanProgress, MarksStayInTheBox) {
  FakeLister fs;
  for (int i = 1; i <= 250; ++i) fs.Dir("C:", "D" + std::to_string(i));
  Scanner s;
  pc::Machine& m = s.t.m();
  s.Scan(fs, 1, false);
  int inside = 0, outside = 0;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool box = col >= 38 && col <= 78 && row >= 5 && row <= 10;
      if (m.screen.Char(col, row) == 4) ++(box ? inside : outside);
    }
  EXPECT_EQ(inside, 200);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(m.screen.Char(38, 6), 4);
}

// ---- The real file system ---------------------------------------------------

// A host tree scanned through the machine's DOS services.
struct HostScan {
  testing_support::TempDir dir;
  std::unique_ptr<Scanner> s;
  void Run() {
    s = std::make_unique<Scanner>(false, dir.path());
    survey::DosLister lister(s->t.m().dos);
    s->Scan(lister);
  }
  // The row whose full path is path, or 0.
  int RowOf(const std::string& path) const {
    for (int i = 1; i <= s->p.dirs.Count; ++i)
      if (survey::FullPath(s->p.dirs, i) == path) return i;
    return 0;
  }
};

// Sparse files over 2 GiB are summed and shown in 64 bits.
TEST(ScanHost, FilesOver2GiB) {
  HostScan h;
  h.dir.File("big/a.bin", int64_t{3} << 30);
  h.dir.File("big/b.bin", (int64_t{2} << 30) + 5);
  h.Run();
  const int row = h.RowOf("C:\\BIG");
  ASSERT_NE(row, 0);
  EXPECT_EQ(h.s->Row(row).Bytes, 5368709125);
  EXPECT_EQ(h.s->Row(row).Bytes, int64_t{5368709125});
  EXPECT_EQ(h.s->Row(row).FileCount, 2);
}

// Ten thousand files in one directory are all counted.
TEST(ScanHost, TenThousandFiles) {
  HostScan h;
  h.dir.Dir("many");
  for (int i = 0; i < 10000; ++i) h.dir.File("many/f" + std::to_string(i), 1);
  h.Run();
  const int row = h.RowOf("C:\\MANY");
  ASSERT_NE(row, 0);
  EXPECT_EQ(h.s->Row(row).FileCount, 10000);
  EXPECT_EQ(h.s->Row(row).Bytes, 10000);
  EXPECT_EQ(h.s->p.dupNames.Count, 4000);
}

// A directory whose path cut to 30 characters names another directory keeps
// its own full path: in the duplicate list and for listing.
TEST(ScanHost, CutPathNamingAnotherDirectory) {
  HostScan h;
  const std::string base = "aaaaaaaa/bbbbbbbb/ccccccc/";
  h.dir.File(base + "d/one.txt", 1);
  h.dir.File(base + "dx/two.txt", 2);
  h.Run();
  const std::string d = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCC\\D";  // 30 characters
  const int rowD = h.RowOf(d), rowDx = h.RowOf(d + "X");
  ASSERT_NE(rowD, 0);
  ASSERT_NE(rowDx, 0);
  const survey::Program& p = h.s->p;
  EXPECT_EQ(h.s->Row(rowDx).Bytes, 2);
  ASSERT_EQ(p.dupDirs.Count, 2);
  EXPECT_EQ(survey::DupDirPath(p.dupDirs, &p.dirs, 1), d);
  EXPECT_EQ(survey::DupDirPath(p.dupDirs, &p.dirs, 2), d);
  EXPECT_EQ(survey::FullPath(p.dirs, p.dupDirs.Rows[1]), d);
  EXPECT_EQ(survey::FullPath(p.dirs, p.dupDirs.Rows[2]), d + "X");
  EXPECT_EQ(Entry(p.dupNames, 1), "ONE.TXT     1");
  EXPECT_EQ(Entry(p.dupNames, 2), "TWO.TXT     2");
  pc::SearchRec rec;
  std::vector<std::string> names;
  for (uint16_t err = h.s->t.m().dos.FindFirst(survey::FullPath(p.dirs, rowDx) + "\\*.*", 0x3F, rec);
       err == 0; err = h.s->t.m().dos.FindNext(rec))
    names.push_back(rec.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "TWO.TXT"}));
}

// ---- Trees thousands of levels deep -------------------------------------------

// The chain's file sizes: a file at every 997th level, which is listed
// after the level's subdirectory, so that the listings above stay open
// while the chain below is scanned.
int64_t ChainFileAt(int level) { return level % 997 == 0 ? level + 1 : -1; }

// Scans the chain with the limits lifted and checks every row: its number
// and parent, its bytes and files, and the duplicate finder's lists.  0
// when all is right, else a code that says what was wrong (on stderr too).
int ScanChainAndCheck(const std::string& root, int depth) {
  Scanner s(false, root);
  s.p.LimitsLifted = true;
  survey::DosLister lister(s.t.m().dos);
  s.Scan(lister);
  const DirTable& t = s.p.dirs;
  auto fail = [](int code, const char* what, int64_t got) {
    std::fprintf(stderr, "%s: %lld\n", what, static_cast<long long>(got));
    return code;
  };
  if (t.Count != depth + 1) return fail(1, "rows", t.Count);
  if (s.unreadable != 0 || s.rootError != 0) return fail(2, "unreadable", s.unreadable);
  int files = 0;
  for (int level = 0; level <= depth; ++level) {
    const survey::DirEntry& row = t.rows[level + 1];
    const int64_t size = ChainFileAt(level);
    if (t.rows[level + 1].Parent != level) return fail(3, "parent of level", level);
    if (row.Bytes != std::max<int64_t>(size, 0) || row.FileCount != (size >= 0 ? 1 : 0))
      return fail(4, "totals of level", level);
    files += size >= 0;
  }
  if (s.p.dupNames.Count != files || s.p.dupDirs.Count != files)
    return fail(5, "names recorded", s.p.dupNames.Count);
  const std::string deepest = survey::FullPath(t, t.Count);
  if (deepest.size() != 2 + 2 * static_cast<size_t>(depth) || deepest.substr(0, 6) != "C:\\D\\D")
    return fail(6, "deepest path length", static_cast<int64_t>(deepest.size()));
  return 0;
}

// A chain of 100,000 nested directories, deeper than the descriptors the
// process may open, scanned on a 1 MiB stack: no crash, and every row and
// total right.  The scan runs in a child that has those limits.
TEST(ScanDeep, HundredThousandLevelsOnASmallStackWithFewDescriptors) {
  constexpr int kDepth = 100000;
  testing_support::DeepChain chain(kDepth, ChainFileAt);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit stack{1 << 20, 1 << 20}, descriptors{128, 128};
    if (setrlimit(RLIMIT_STACK, &stack) != 0 || setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
      _exit(99);
    _exit(ScanChainAndCheck(chain.Root(), kDepth));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the scan died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's message above";
}

}  // namespace
