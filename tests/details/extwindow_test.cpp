// The extension window on the screen: the worked example's root in colour
// and monochrome with its three orders, leaving it, the limits on
// extensions and file rows, and a directory gone since the scan.
#include <gtest/gtest.h>

#include <filesystem>

#include "windows_support.h"

namespace {

using details_runs::Cells;
using details_runs::Survey;
using survey_runs::WithoutTotals;
using testing_support::MatchesGolden;
using testing_support::TempDir;

// The four rows of the root's window (rows 9 and 10, columns 55-74).
std::string ListRows(const std::string& snap) {
  return Cells(snap, 9, 55, 20) + "|" + Cells(snap, 10, 55, 20);
}

TEST(ExtensionWindow, WorkedExampleRootInItsThreeOrdersThenTheMapExactlyAsItWas) {
  for (const bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    TempDir t;
    survey_runs::WorkedExample(t);
    details_runs::RunOptions o;
    o.mono = mono;
    // Monochrome reads no colour record, so it does not wait after the scan.
    const std::string keys = "Snap Enter Snap F4 Snap F5 Snap F3 Snap Esc Snap Esc";
    const auto r = Survey(t, mono ? keys : "Enter " + keys, o);
    ASSERT_EQ(r.snaps.size(), 7u) << r.errors;
    EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[1]),
                              mono ? "details_ext_worked_mono" : "details_ext_worked"));
    EXPECT_EQ(ListRows(r.snaps[1]), ".TXT   1       1,200|.___   3           0");
    EXPECT_EQ(ListRows(r.snaps[2]), ".___   3           0|.TXT   1       1,200");  // F4: count
    EXPECT_EQ(ListRows(r.snaps[3]), ".TXT   1       1,200|.___   3           0");  // F5: size
    EXPECT_EQ(ListRows(r.snaps[4]), ListRows(r.snaps[1]));                         // F3 again
    EXPECT_EQ(r.snaps[5], r.snaps[0]) << "Esc must bring the map back exactly";
  }
}

TEST(ExtensionWindow, LettersAndOtherFunctionKeysCloseItLikeEsc) {
  TempDir t;
  survey_runs::WorkedExample(t);
  const auto r = Survey(t, "Enter Snap Enter x Snap Enter F2 Snap Enter Del Snap Esc");
  ASSERT_EQ(r.snaps.size(), 5u) << r.errors;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.snaps[i], r.snaps[0]) << "after key " << i;
}

TEST(ExtensionWindow, KeepsTwoHundredFiftyExtensionsSilently) {
  TempDir t;
  for (int i = 0; i < 260; ++i) t.File("MANY/F." + std::to_string(100 + i), 1);
  const auto r = Survey(t, "Enter Down Enter Snap End Snap Esc Esc");
  ASSERT_EQ(r.snaps.size(), 3u) << r.errors;
  EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[0]), "details_ext_many"));
  // Listed in name order, the first 250 extensions met are .100 to .349.
  EXPECT_EQ(Cells(r.snaps[1], 18, 55, 20), ".349   1           1");
}

TEST(ExtensionWindow, ComesBackFromTheFilesWindowWithTheSameRowsAndBarLine) {
  TempDir t;
  for (int i = 0; i < 30; ++i) t.File("MANY/F." + std::to_string(100 + i), 1);
  const auto r = Survey(t, "Enter Down Enter PgDn Down Down Up Snap Enter Esc Snap Esc Esc");
  ASSERT_EQ(r.snaps.size(), 3u) << r.errors;
  EXPECT_EQ(Cells(r.snaps[0], 9, 55, 4), ".112");
  EXPECT_EQ(r.snaps[1], r.snaps[0]);
}

// Below the 7th level the tree's levels no longer grow; the cumulative size
// still takes in the whole subtree: G's own byte, H's 101 and I's one.
TEST(ExtensionWindow, CumulativeSizeTakesInSubdirectoriesBelowTheSeventhLevel) {
  TempDir t;
  t.File("A/B/C/D/E/F/G/G.DAT", 1);
  t.File("A/B/C/D/E/F/G/H/H.DAT", 101);
  t.File("A/B/C/D/E/F/G/H/I/I.DAT", 1);
  const auto r = Survey(t, "Enter Down Down Down Down Down Down Down Enter Snap Esc Esc");
  ASSERT_EQ(r.snaps.size(), 2u) << r.errors;
  EXPECT_EQ(Cells(r.snaps[0], 5, 56, 17), " CUM. SIZE = 103 ");
}

TEST(ExtensionWindow, DirectoryGoneSinceTheScanShowsPathNotFound) {
  TempDir t;
  survey_runs::WorkedExample(t);
  const std::string gone = t.path() + "/D";
  details_runs::RunOptions o;
  o.afterScan = [gone] { std::filesystem::remove_all(gone); };
  const auto r = Survey(t, "Enter Down Down Down Down Enter Snap Esc Snap Esc", o);
  ASSERT_EQ(r.snaps.size(), 3u) << r.errors;
  EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[0]), "details_ext_vanished"));
  EXPECT_EQ(Cells(r.snaps[0], 25, 32, 30), "   Standby...   path not found");
  for (int col = 48; col <= 61; ++col)
    EXPECT_EQ(testing_support::SnapAttr(r.snaps[0], col, 25), 0x8F) << "blinking white, column " << col;
  EXPECT_EQ(Cells(r.snaps[1], 25, 2, 9), "ESC=Exit ") << "the main hint line comes back";
}

// In colour the message stands red on green; on a monochrome screen in the
// Standby notice's blinking white on black.
TEST(FilesWindow, FourHundredRowsAtMostWithTheMessageAtTheFourHundredth) {
  const struct {
    int files;
    bool mono;
    int attribute;
  } cases[] = {{400, false, 0x24}, {401, false, 0x24}, {400, true, 0x8F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + (c.mono ? " monochrome" : " colour"));
    TempDir t;
    for (int i = 0; i < c.files; ++i) t.File("LOTS/F" + std::to_string(1000 + i) + ".DAT", i);
    details_runs::RunOptions o;
    o.mono = c.mono;
    // Monochrome reads no colour record, so it does not wait after the scan.
    const std::string keys = "Down Enter Enter Snap x Snap End Snap Esc Esc Esc";
    const auto r = Survey(t, c.mono ? keys : "Enter " + keys, o);
    ASSERT_EQ(r.snaps.size(), 4u) << r.errors;
    if (c.files == 400 && !c.mono) {
      EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[0]), "details_files_400"));
    }
    EXPECT_EQ(Cells(r.snaps[0], 25, 1, 29), ">>>>>> Too many files.. only ");
    for (int col : {1, 40, 71})
      EXPECT_EQ(testing_support::SnapAttr(r.snaps[0], col, 25), c.attribute) << "column " << col;
    EXPECT_EQ(Cells(r.snaps[2], 20, 5, 13), "F1399.DAT    ") << "the last row kept";
  }
}

}  // namespace
