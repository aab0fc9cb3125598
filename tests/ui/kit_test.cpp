// The window kit's DOS utilities: path search, drive status, drive select.
#include "ui/kit.h"

#include <gtest/gtest.h>

#include "dos_test_tree.h"

namespace {

using dostest::TempTree;

// Each case also shows the search rules: entries are tried in PATH order, empty entries and a
// trailing backslash are tolerated, any drive or directory on the name is dropped, and the found
// path keeps the name's own case.
TEST(KitSearchPath, FindsAlongPathButNeverInTheCurrentDirectory) {
  TempTree t;
  t.Dir("bin");
  t.Dir("tools");
  t.File("bin/show", "#!/bin/sh\n", 0755);
  t.File("tools/show.com", "");
  t.File("show.exe", "");  // in the current directory of C:, a trap
  t.File("show.com", "");
  pc::DosFileSystem dos(t.Root(), "");
  const std::string path = dos.DosPathVariable(t.Path("bin") + ":" + t.Path("tools"));
  ASSERT_EQ(path, "C:\\BIN;C:\\TOOLS");
  struct Case { const char* pathValue; const char* name; const char* found; };
  const Case cases[] = {
      {"C:\\BIN;C:\\TOOLS", "show.exe", "C:\\BIN\\show.exe"},
      {"C:\\BIN;C:\\TOOLS", "show.com", "C:\\TOOLS\\show.com"},
      {"C:\\BIN\\;C:\\TOOLS", "X:\\any\\dir\\show.exe", "C:\\BIN\\show.exe"},
      {"C:\\TOOLS;C:\\BIN", "A:show.exe", "C:\\BIN\\show.exe"},
      {";;C:\\NOPE;C:\\BIN", "SHOW.EXE", "C:\\BIN\\SHOW.EXE"},
      {"C:\\NOPE", "show.exe", ""},  // not found although C:\SHOW.EXE exists
      {"", "show.com", ""},
      {"C:\\BIN", "", ""},
  };
  // As the program sees it, C:\BIN lists SHOW.EXE, so the first case has something to find there.
  EXPECT_EQ(dostest::Names(dos, "C:\\BIN\\*.*"), (std::vector<std::string>{".", "..", "SHOW.EXE"}));
  for (const Case& c : cases) {
    // Starting from "junk" shows that a miss still overwrites full, leaving it empty.
    std::string full = "junk";
    EXPECT_EQ(pc::KitSearchPath(dos, c.pathValue, c.name, full), *c.found != 0) << c.name;
    EXPECT_EQ(full, c.found) << c.pathValue << " " << c.name;
  }
}

// The candidate is the directory, a backslash and the name: 74 + 1 + 8 = 83 is skipped, while 74 +
// 1 + 1 = 76 is searched.
TEST(KitSearchPath, SkipsCandidatesLongerThan79Characters) {
  TempTree t;
  const std::string deep = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/hhhhhhhh";
  std::string dir;
  // The string holds eight 8-letter parts, so stepping by 9 skips each slash and creates every
  // nested directory in turn.
  for (size_t i = 0; i < deep.size(); i += 9) {
    dir += deep.substr(i, 8);
    t.Dir(dir);
    dir += "/";
  }
  t.File(dir + "show.exe");
  t.File(dir + "x");
  pc::DosFileSystem dos(t.Root(), "");
  // The trailing slash is removed so that the DOS path names the directory itself.
  const std::string dosDir = dos.DosPathOfHost(t.Path(dir.substr(0, dir.size() - 1)));
  ASSERT_EQ(dosDir.size(), 74u);
  std::string full;
  EXPECT_FALSE(pc::KitSearchPath(dos, dosDir, "show.exe", full));  // 83 characters
  EXPECT_TRUE(pc::KitSearchPath(dos, dosDir, "x", full));          // 76 characters
  EXPECT_EQ(full, dosDir + "\\x");
}

TEST(KitDrives, StatusReadyAndSelect) {
  TempTree t;
  pc::DosFileSystem dos(t.Root(), "D=" + t.Root());
  struct Case { char letter; uint8_t status; };
  // Letters are matched in either case: C, D and Z report 0, while A, q and a digit report 1.
  const Case cases[] = {{'C', 0}, {'c', 0}, {'d', 0}, {'Z', 0}, {'A', 1}, {'q', 1}, {'1', 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(pc::KitDriveStatus(dos, c.letter), c.status) << c.letter;
    EXPECT_EQ(pc::KitDriveReady(dos, c.letter), c.status == 0) << c.letter;
  }
  // Both calls return 26, but the current drive changes only when the letter names a known drive.
  EXPECT_EQ(pc::KitSelectDrive(dos, 'q'), 26);
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  EXPECT_EQ(pc::KitSelectDrive(dos, 'd'), 26);
  EXPECT_EQ(dos.CurrentDrive(), 'D');
}

}  // namespace

// The array sort keeps equal elements in their order.
TEST(KitSortArray, StableOnEqualKeys) {
  struct Row {
    int key;
    char tag;
  };
  std::vector<Row> rows{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
  // Sorted by key, the order is e, then b before d, then a before c, each pair kept in its input
  // order.
  pc::KitSortArray(std::span<Row>(rows), [](const Row& a, const Row& b) { return a.key < b.key; });
  std::string order;
  for (const Row& r : rows) order += r.tag;
  EXPECT_EQ(order, "ebdac");
}
