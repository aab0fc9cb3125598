// The tables of the detail windows: counting by extension, row texts, sort
// orders, the subtree total, shortened paths and the enumeration loop.
#include "details/filerows.h"

#include <gtest/gtest.h>

#include <limits>

#include "fake_lister.h"
#include "screenutil/screenutil.h"

namespace {

using details::ExtEntry;

// Entries default to the archive attribute, like a plain file. hostName stays empty unless a test
// sets it.
pc::SearchRec Rec(const std::string& name, int64_t size = 0, uint8_t attr = pc::attr::Archive) {
  pc::SearchRec r;
  r.name = name;
  r.size = size;
  r.attr = attr;
  return r;
}

// The table is 1-based: rows[1] to rows[ExtensionCount] hold the extensions.
std::vector<std::string> ExtTexts(const details::ExtTable& t) {
  std::vector<std::string> out;
  for (int i = 1; i <= t.ExtensionCount; ++i) out.push_back(t.rows[i].ExtText);
  return out;
}

TEST(ExtTable, CountsEveryEntryButDotsAndTheArchivedLabel) {
  details::ExtTable t;
  for (const auto& r : {Rec("."), Rec(".."), Rec("VOLUME", 0, 0x28), Rec("LABEL", 0, 0x08),
                        Rec("README", 10), Rec("X.C", 3), Rec("SUB", 0, 0x10), Rec("Y.C", 4),
                        Rec("HIDDEN.SYS", 7, 0x27)})
    details::CollectExtension(t, r);
  // Entries with no extension fall into .___, and extensions are padded to four cells. Skipped are
  // ".", ".." and the entry with attribute 0x28; LABEL with 0x08, the directory SUB and HIDDEN.SYS
  // all count.
  EXPECT_EQ(ExtTexts(t), (std::vector<std::string>{".___", ".C  ", ".SYS"}));
  // README's 10 bytes are the whole total, since LABEL and SUB have size 0.
  EXPECT_EQ(t.rows[1].ExtFiles, 3);  // LABEL, README, SUB
  EXPECT_EQ(t.rows[1].ExtBytes, 10);
  EXPECT_EQ(t.rows[2].ExtFiles, 2);
  // X.C and Y.C give 3 + 4 = 7 bytes.
  EXPECT_EQ(t.rows[2].ExtBytes, 7);
}

TEST(ExtTable, ExtensionsPastTheTwoHundredFiftiethAreCountedNowhere) {
  details::ExtTable t;
  for (int i = 0; i < 260; ++i) {
    details::CollectExtension(t, Rec("F." + std::to_string(100 + i), 1));
  }
  details::CollectExtension(t, Rec("G.100", 5));  // a known extension still counts
  // The 260 names carry extensions .100 to .359. Only the first 250 (.100 to .349) get rows, and
  // the last ten are dropped from every count.
  ASSERT_EQ(t.ExtensionCount, 250);
  EXPECT_EQ(t.rows[250].ExtText, ".349");
  // .100 already has a row, so it still accumulates: F.100's 1 byte plus G.100's 5 give 2 files
  // and 6 bytes.
  EXPECT_EQ(t.rows[1].ExtFiles, 2);
  EXPECT_EQ(t.rows[1].ExtBytes, 6);
}

TEST(ExtTable, SortsByExtensionCountAndSizeKeepingTies) {
  details::ExtTable t;
  for (const auto& r : {Rec("README", 1), Rec("X.C", 50), Rec("MAKEFILE", 2), Rec("A.H", 9),
                        Rec("B.H", 9), Rec("Z.1", 50)})
    details::CollectExtension(t, r);
  details::SortExtTable(t, details::SortBy::Extension);
  // Collected, the rows are .___ (README and MAKEFILE: count 2, 3 bytes), .C (1, 50), .H (2, 18)
  // and .1 (1, 50). By extension they order .1 < .C < .H < .___ in byte order.
  EXPECT_EQ(ExtTexts(t), (std::vector<std::string>{".1  ", ".C  ", ".H  ", ".___"}));
  // Count and size sort largest first, and the sort is stable. Ties keep the order left by the
  // previous sort, which is why .H stays ahead of .___.
  details::SortExtTable(t, details::SortBy::Count);  // .H and .___ tie at 2 and keep their order
  EXPECT_EQ(ExtTexts(t), (std::vector<std::string>{".H  ", ".___", ".1  ", ".C  "}));
  details::SortExtTable(t, details::SortBy::Size);  // .1 and .C tie at 50
  EXPECT_EQ(ExtTexts(t), (std::vector<std::string>{".1  ", ".C  ", ".H  ", ".___"}));
}

// A row is always 20 cells. A figure too wide for its field is divided by powers of 1024 and given
// a unit letter. For example, 1234567890123 / 1048576 gives 1,177,376M when the count is 3; but a
// count of 1,000 widens its own field, so the byte field shrinks and the figure becomes 1,150G.
TEST(ExtensionRow, FieldsStandInPlaceAndNoFigureLosesDigits) {
  struct Case {
    ExtEntry e;
    std::string row;
  };
  const Case cases[] = {
      {{".EXE", 12, 345678}, ".EXE  12     345,678"},
      {{".___", 999, 999999999}, ".___ 999 999,999,999"},
      {{".TXT", 1000, 5}, ".TXT 1,000         5"},
      {{".DAT", 1000, 1234567890123LL}, ".DAT 1,000    1,150G"},
      {{".BIG", 3, 1234567890123LL}, ".BIG   3  1,177,376M"},
      {{".MNY", 123456789, 7}, ".MNY 118M          7"},
  };
  for (const auto& c : cases) {
    const std::string row = details::ExtensionRow(c.e);
    EXPECT_EQ(row.size(), 20u) << row;
    EXPECT_EQ(row, c.row) << c.e.ExtText;
  }
}

TEST(FileRows, SizesStandWholeAndSortAsNumbers) {
  details::FileRows f;
  const int64_t big = 10LL * 1024 * 1024 * 1024;  // over 10 GB
  for (const auto& r : {Rec("BIG.DAT", big), Rec("NINES.DAT", 9999999999LL),
                        Rec("README", 10000000), Rec("README.TXT", 9999999),
                        Rec("HUGE.DAT", 123456789012345678LL)})
    ASSERT_TRUE(details::CollectFileRow(f, r));
  // File sizes stand whole up to 17 digits, e.g. 10 GiB as 10,737,418,240. The 18-digit HUGE.DAT
  // is shown in M instead.
  EXPECT_EQ(details::FileRowText(f.rows[1]), "BIG.DAT      10,737,418,240   ");
  EXPECT_EQ(details::FileRowText(f.rows[2]), "NINES.DAT    9,999,999,999    ");
  EXPECT_EQ(details::FileRowText(f.rows[4]), "README.TXT     9,999,999      ");
  EXPECT_EQ(details::FileRowText(f.rows[5]), "HUGE.DAT     117,737,568,867M ");  // past 17 digits: units
  auto names = [&f] {
    std::vector<std::string> out;
    for (int i = 1; i <= f.FileRowCount; ++i) out.push_back(f.rows[i].Name);
    return out;
  };
  details::SortFileTable(f, details::SortBy::Size);
  using Names = std::vector<std::string>;
  // Unlike the extension table, files sort by size smallest first. The comparison is numeric: as
  // text, 9,999,999 would sort after 10,000,000.
  EXPECT_EQ(names(), (Names{"README.TXT", "README", "NINES.DAT", "BIG.DAT", "HUGE.DAT"}));
  details::SortFileTable(f, details::SortBy::Name);
  EXPECT_EQ(names(), (Names{"BIG.DAT", "HUGE.DAT", "NINES.DAT", "README", "README.TXT"}));
}

TEST(FileRows, HoldFourHundredRowsAndSkipWhatTheExtensionWindowSkips) {
  details::FileRows f;
  // ".." and the 0x28 entry return true but take no row, so all 400 F rows fit. The 401st entry
  // returns false and the count stays at 400.
  EXPECT_TRUE(details::CollectFileRow(f, Rec("..", 0, 0x10)));
  EXPECT_TRUE(details::CollectFileRow(f, Rec("LABEL", 0, 0x28)));
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(details::CollectFileRow(f, Rec("F" + std::to_string(i))));
  }
  EXPECT_FALSE(details::CollectFileRow(f, Rec("ONEMORE")));
  EXPECT_EQ(f.FileRowCount, 400);
}

// With long names, rows sort on the whole long name folded to lower case
// (ties by its bytes), whatever the DOS names or the cut rows say; a row
// without a host name sorts by its DOS name.
TEST(FileRows, LongNamesSortFoldedThenByTheirBytes) {
  details::FileRows f;
  // Passing true makes the rows sort and display by hostName.
  details::ClearFileRows(f, true);
  const struct {
    const char *dos, *host;
  } files[] = {{"B~1.TXT", "b.txt"},  {"ZEBRA~1", "Zebra long name 1"},
               {"A~1.TXT", "a.txt"},  {"ZEBRA~2", "zebra long name 0"},
               {"B~2.TXT", "B.TXT"},  {"A.TXT", ""},
               {"C~1", "\xC3\x89t\xC3\xA9"}};
  for (const auto& file : files) {
    pc::SearchRec r = Rec(file.dos);
    r.hostName = file.host;
    ASSERT_TRUE(details::CollectFileRow(f, r));
  }
  details::SortFileTable(f, details::SortBy::Name);
  std::vector<std::string> order;
  for (int i = 1; i <= f.FileRowCount; ++i) order.push_back(f.rows[i].Name);
  // A.TXT has no host name, so its DOS name stands in; it folds to the same "a.txt" as A~1.TXT,
  // and the byte tie-break puts upper case first. The same applies to B~2 before B~1. "zebra ...
  // 0" precedes "Zebra ... 1" once folded. C~1 sorts last because its first byte is higher than
  // any ASCII letter.
  EXPECT_EQ(order, (std::vector<std::string>{"A.TXT", "A~1.TXT", "B~2.TXT", "B~1.TXT", "ZEBRA~2",
                                             "ZEBRA~1", "C~1"}));
  // The rows show the long names, cut with "~" to the name column.
  EXPECT_EQ(details::FileRowText(f, f.rows[5]).substr(0, 13), "zebra long ~ ");
  // Row 5's 13 cells hold the first 11 characters of its long name, a "~" and a space. C~1's host
  // name does not appear byte for byte in its row: its text is changed before display and then
  // padded.
  EXPECT_EQ(details::FileRowText(f, f.rows[7]).substr(0, 13), "\x90t\x82          ");
}

// The subtree is found by the rows' parents, not by their levels, which
// stop growing at 8: G, H and I below stand at level 8 all three.
TEST(SubtreeBytes, SumsTheRowsOfTheRealSubtreeUpToTheTablesEnd) {
  // The giant rows show that the sum saturates at kMax instead of wrapping.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  survey::DirTable t;
  const struct {
    uint8_t level;
    int32_t parent;
    int64_t bytes;
  } rows[] = {
      {1, 0, 1},                                        // 1 root
      {2, 1, 10},   {3, 2, 100},                        // 2 A, 3 A\B
      {2, 1, 1000}, {3, 4, 5000000000LL},               // 4 D, 5 D\E
      {2, 1, 0},    {8, 6, 1},  {8, 7, 101}, {8, 8, 1},  // 6 F, 7 G, 8 H, 9 I
      {8, 7, 20},                                       // 10 G\J
      {2, 1, kMax}, {3, 11, kMax},                      // 11, 12: sparse giants
  };
  // Count is raised before each write, so rows start at 1, and Parent 0 marks the root.
  for (const auto& r : rows) {
    ++t.Count;
    t.rows[t.Count].Level = r.level;
    t.rows[t.Count].Parent = r.parent;
    t.rows[t.Count].Bytes = r.bytes;
  }
  const struct {
    int32_t row;
    int64_t bytes;
  } cases[] = {
      {1, kMax},          // the sum held at the 64-bit limit, never wrapped
      {2, 110},
      {4, 5000001000LL},
      {5, 5000000000LL},
      {7, 123},           // G: itself, H, I and J
      {8, 102},           // H and I
      {9, 1},
      {10, 20},
      {12, kMax},         // ends with the table's last row
  };
  for (const auto& c : cases) EXPECT_EQ(details::SubtreeBytes(t, c.row), c.bytes) << "row " << c.row;
}

TEST(CumulativeSizeText, WholeWhileItEndsByColumnEightyThenInUnits) {
  // A figure stays whole while the 32-cell text still fits columns 49 to 80.
  EXPECT_EQ(details::CumulativeSizeText(6600), " CUM. SIZE = 6,600 ");
  EXPECT_EQ(details::CumulativeSizeText(99999999999999LL), " CUM. SIZE = 99,999,999,999,999 ");
  // 999999999999999 / 1024 gives 976,562,500,000K, a rounded result.
  EXPECT_EQ(details::CumulativeSizeText(999999999999999LL), " CUM. SIZE = 976,562,500,000K ");
  // INT64_MAX / 1024 would still be too long, so it is divided by 1048576 and shown as
  // 8,796,093,022,208M.
  const std::string huge = details::CumulativeSizeText(INT64_MAX);
  EXPECT_EQ(huge, " CUM. SIZE = 8,796,093,022,208M ");  // 32 characters: columns 49-80
}

TEST(ShortenedPath, KeepsTheNameAndNearestDirectoriesNeverAPartComponent) {
  struct Case {
    const char* path;
    size_t width;
    const char* shown;
  };
  // Leading components are dropped whole behind "...". At width 33, adding "BBBBBBBB\" to the
  // 30-character result would exceed the width. At 19, "...\DDDDDDDD\FILE.TXT" needs 21 cells. At
  // 14, even "...\LONGNAME.TXT" needs 16, so only the last 11 characters are kept.
  const Case cases[] = {
      {"C:\\DOS\\README.TXT", 33, "C:\\DOS\\README.TXT"},
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\FILE.TXT", 33,
       "...\\CCCCCCCC\\DDDDDDDD\\FILE.TXT"},
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\FILE.TXT", 19, "...\\FILE.TXT"},
      {"C:\\AAAAAAAA\\LONGNAME.TXT", 14, "...ONGNAME.TXT"},  // room for less than the name
  };
  for (const auto& c : cases) EXPECT_EQ(details::ShortenedPath(c.path, c.width), c.shown) << c.path;
}

TEST(ForEachFile, GivesEveryEntryAndTellsHowTheListingEnded) {
  testing_support::FakeLister fake;
  fake.File("C:\\OK", "A.TXT", 1);
  fake.File("C:\\OK", "B.TXT", 2);
  fake.File("C:\\BAD", "A.TXT", 1);
  fake.File("C:\\BAD", "B.TXT", 2);
  fake.failures["C:\\BAD"] = {1, 5};
  fake.dirs["C:\\EMPTY"] = {};
  struct Case {
    const char* mask;
    uint16_t result;
    int entries;
  };
  // The returned code is 0 after a full listing and 5 when the fake's failure hits after one
  // entry. It is 18 for an existing but empty directory and 3 for a directory that does not exist.
  for (const Case c : {Case{"C:\\OK\\*.*", 0, 2}, Case{"C:\\BAD\\*.*", 5, 1},
                       Case{"C:\\EMPTY\\*.*", 18, 0}, Case{"C:\\GONE\\*.*", 3, 0}}) {
    int entries = 0;
    const auto count = [&entries](const pc::SearchRec&) { ++entries; };
    EXPECT_EQ(survey::ForEachFile(fake, c.mask, pc::attr::Any, count), c.result) << c.mask;
    EXPECT_EQ(entries, c.entries) << c.mask;
  }
}

TEST(DosErrorText, NamesTheCommonCodesAndNumbersTheRest) {
  // 0 and 18, which ForEachFile returns for a completed listing, get empty text. Codes without a
  // name fall back to "error #n".
  const std::pair<uint16_t, const char*> cases[] = {
      {0, ""}, {18, ""}, {2, "file not found"}, {3, "path not found"}, {5, "access denied"},
      {6, "invalid handle"}, {8, "not enough memory"}, {10, "invalid environment"},
      {11, "invalid format"}, {4, "error #4"}, {83, "error #83"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(details::DosErrorText(code), text) << code;
}

}  // namespace
