// The files window on the screen: its two sorts, the delete dialog and what
// each answer does, the main loop's return to a fresh extension window, and
// a window left with no rows.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "fake_lister.h"
#include "survey/mainscreen.h"
#include "windows_support.h"

namespace {

using details_runs::Cells;
using details_runs::Exists;
using details_runs::Survey;
using survey_runs::WithoutTotals;
using testing_support::MatchesGolden;
using testing_support::TempDir;

TEST(FilesWindow, SortsByNameThenBySizeAsNumbers) {
  TempDir t;
  t.File("SIZES/BIG.DAT", 10LL * 1024 * 1024 * 1024);
  t.File("SIZES/NINES.DAT", 9999999999LL);
  t.File("SIZES/SMALL.DAT", 9999999);
  t.File("SIZES/MIDDLE.DAT", 10000000);
  t.File("SIZES/A.DAT", 0);
  const auto r = Survey(t, "Enter Down Enter Enter Snap F5 Snap F3 Snap Esc Esc Esc");
  ASSERT_EQ(r.snaps.size(), 4u) << r.errors;
  EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[0]), "details_files_by_name"));
  auto rows = [](const std::string& snap) {
    std::string out;
    for (int row = 9; row <= 13; ++row) out += Cells(snap, row, 5, 30) + "|";
    return out;
  };
  EXPECT_EQ(rows(r.snaps[1]),
            "A.DAT                  0      |SMALL.DAT      9,999,999      |"
            "MIDDLE.DAT    10,000,000      |NINES.DAT    9,999,999,999    |"
            "BIG.DAT      10,737,418,240   |");
  EXPECT_EQ(rows(r.snaps[2]), rows(r.snaps[0]));
}

// A directory deep enough that its files' paths do not fit the dialog.
struct DeleteTree {
  TempDir t;
  std::string dir = t.path() + "/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD";
  DeleteTree() {
    t.File("TARGET.DAT", 7);
    t.File("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/GONE.TXT", 100);
    t.File("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/KEEP.TXT", 200);
    t.File("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/RO.TXT", 300);
    chmod((dir + "/RO.TXT").c_str(), 0444);
    t.Dir("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/SUB");
    (void)!symlink("../../../../TARGET.DAT", (dir + "/LINK.TXT").c_str());
  }
};

// From the map to the files window of the deep directory's .TXT files
// (GONE, KEEP, LINK, RO in name order).
constexpr char kToTxtFiles[] = "Enter Down Down Down Down Enter Enter ";

TEST(DeleteDialog, YesDeletesTheFileAndTheExtensionWindowComesBackWithFreshCounts) {
  DeleteTree d;
  const auto r =
      Survey(d.t, "Enter Down Down Down Down Snap Enter Enter Del Snap Y Snap Esc Snap Esc");
  ASSERT_EQ(r.snaps.size(), 5u) << r.errors;
  EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[1]), "details_delete_ask"));
  EXPECT_EQ(Cells(r.snaps[1], 3, 16, 49), "About to delete ...\\CCCCCCCC\\DDDDDDDD\\GONE.TXT   ");
  EXPECT_FALSE(Exists(d.dir + "/GONE.TXT"));
  EXPECT_TRUE(Exists(d.dir + "/KEEP.TXT"));
  // Reopened at once: .TXT down from 4 entries to 3, while the map's row of
  // the directory still shows the figures of the scan.
  EXPECT_EQ(Cells(r.snaps[2], 9, 55, 8), ".TXT   3");
  EXPECT_EQ(Cells(r.snaps[2], 10, 8, 40), Cells(r.snaps[0], 10, 8, 40));
  EXPECT_EQ(r.snaps[3], r.snaps[0]) << "Esc from the reopened window restores the map";
  // After the screen: the host path and size as they were before the file
  // went, and the note that the figures are the first scan's.
  EXPECT_EQ(r.errors, "cvsu: deleted " + d.dir + "/GONE.TXT (100 bytes)\n"
                      "cvsu: the map and CUM. SIZE still show the first scan's figures; run cvsu "
                      "again to refresh\n");
}

// After a sort by size the file deleted is the one under the bar (KEEP,
// second largest), not the one its row held in name order (LINK).
TEST(DeleteDialog, AfterASortDeletesTheFileUnderTheBar) {
  DeleteTree d;
  const auto r = Survey(d.t, std::string(kToTxtFiles) + "F5 End Up Del Y Esc Esc");
  EXPECT_FALSE(Exists(d.dir + "/KEEP.TXT")) << r.errors;
  for (const char* kept : {"GONE.TXT", "LINK.TXT", "RO.TXT"})
    EXPECT_TRUE(Exists(d.dir + "/" + kept)) << kept;
}

TEST(DeleteDialog, RefusalsAndNoLeaveTheFileAndCloseTheWindowOnly) {
  struct Case {
    const char* what;
    std::string keys;
    const char* golden;  // of the dialog's last screen; null: none kept
    const char* survivor;
    bool refused;  // the account tells the refusal
  };
  const Case cases[] = {
      {"answer N", std::string(kToTxtFiles) + "Del n Snap Esc Esc", nullptr, "GONE.TXT", false},
      {"read-only file", std::string(kToTxtFiles) + "Down Down Down Del Y Snap Enter Snap Esc Esc",
       "details_delete_readonly", "RO.TXT", true},
      {"directory", "Enter Down Down Down Down Enter Down Enter Del Y Snap Enter Snap Esc Esc",
       "details_delete_directory", "SUB", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteTree d;
    const auto r = Survey(d.t, c.keys);
    ASSERT_GE(r.snaps.size(), 2u) << r.errors;
    if (c.golden) {
      EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[0]), c.golden));
      EXPECT_EQ(Cells(r.snaps[0], 5, 16, 24), "Hit enter to continue...");
    }
    EXPECT_TRUE(Exists(d.dir + "/" + c.survivor));
    // Back in the extension window, which stays open with its counts.
    const std::string& back = r.snaps[c.golden ? 1 : 0];
    EXPECT_EQ(Cells(back, 7, 55, 4), "Ext.");
    EXPECT_EQ(Cells(back, 9, 55, 8), ".TXT   4");
    EXPECT_EQ(r.errors, c.refused ? "cvsu: not deleted " + d.dir + "/" + c.survivor +
                                        ": access denied\n"
                                  : "");
  }
}

TEST(DeleteDialog, DeletingAListedLinkRemovesTheLinkNotItsTarget) {
  DeleteTree d;
  const auto r = Survey(d.t, std::string(kToTxtFiles) + "Down Down Del y Snap Esc Esc");
  ASSERT_EQ(r.snaps.size(), 2u) << r.errors;
  EXPECT_FALSE(Exists(d.dir + "/LINK.TXT"));
  EXPECT_TRUE(Exists(d.t.path() + "/TARGET.DAT"));
  EXPECT_EQ(Cells(r.snaps[0], 9, 55, 8), ".TXT   3");
}

// The built program: a host name with an escape sequence in it is shown
// escaped in the account; CVSU_QUIET=1 leaves standard error empty.
TEST(DeleteDialog, AccountShowsHostNamesEscapedUnlessQuiet) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "told");
    TempDir t;
    t.File("bad\x1b]0;x\x07name.txt", 5);
    std::map<std::string, std::string> env;
    if (quiet) env["CVSU_QUIET"] = "1";
    const auto r = survey_runs::Run(t.path(), "Enter Enter Enter Del y Esc", {}, env);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_FALSE(Exists(t.path() + "/bad\x1b]0;x\x07name.txt"));
    EXPECT_EQ(r.errors, quiet ? ""
                              : "cvsu: deleted " + t.path() + "/bad\\x1b]0;x\\x07name.txt (5 bytes)\n"
                                "cvsu: the map and CUM. SIZE still show the first scan's figures; "
                                "run cvsu again to refresh\n");
  }
}

// A lister whose directory lists its files for "*.*" but has none left by
// the time the files of one extension are listed.
class VanishingFiles : public survey::DirLister {
 public:
  uint16_t FindFirst(std::string_view mask, uint8_t, pc::SearchRec& rec) override {
    if (mask.substr(mask.size() - 3) != "*.*") return pc::doserr::NoMoreFiles;
    rec = {"A.TXT", 0x20, 5, 0};
    return pc::doserr::Ok;
  }
  uint16_t FindFirstBelow(const pc::SearchRec&, std::string_view, std::string_view, uint8_t,
                          pc::SearchRec&) override {
    return pc::doserr::PathNotFound;
  }
  uint16_t FindNext(pc::SearchRec&) override { return pc::doserr::NoMoreFiles; }
};

TEST(FilesWindow, WithNoRowSaysSoAndGoesBackToTheExtensionWindow) {
  const auto r = testing_support::RunHeadless("Enter Snap x Snap Esc", {}, [](pc::Machine& m) {
    survey::Program p(m);
    su::InitScreenUtil(p.su, m);
    survey::DecodeColourRecord(survey::ReadOwnColourRecord(), p.colours);
    p.dirs.Count = 1;
    p.dirs.rows[1].TreeText = " \\ (ROOT)";
    p.dirs.rows[1].Name = "C:";
    survey::DrawMainScreen(p);
    VanishingFiles lister;
    details::DetailTables tables;
    details::Details d{p, lister, tables, 1};
    details::ExtensionSequence(d, "C:\\*.*");
  });
  ASSERT_GE(r.snaps.size(), 2u) << r.errors;
  EXPECT_EQ(Cells(r.snaps[0], 25, 1, 31), " No entry matched - hit any key");
  EXPECT_EQ(Cells(r.snaps[1], 25, 1, 10), " ESC=Exit ");
  EXPECT_EQ(Cells(r.snaps[1], 9, 55, 20), ".TXT   1           5");
}

}  // namespace
