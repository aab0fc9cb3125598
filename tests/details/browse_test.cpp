// Handing a file to the viewer "show" along PATH: found and run with the
// file's host path, found as a symbolic link, refused inside the surveyed
// drive, not runnable, and not found at all.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "windows_support.h"

namespace {

using details_runs::Cells;
using details_runs::Survey;
using survey_runs::WithoutTotals;
using testing_support::MatchesGolden;
using testing_support::TempDir;

// From the map to the files window of the root's .TXT files, then Enter on
// its first row (NOTE.TXT).
constexpr char kViewNote[] = "Enter Enter Enter Enter ";

// A viewer script that writes its argument into the file record.
void WriteViewer(const std::string& path, const std::string& record) {
  // The script records its first argument with printf '%s', so no newline is added and the record
  // can be compared with a path exactly. The record path is pasted inside single quotes, so it
  // must not itself contain a quote.
  std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
  // The execute bit lets the search along PATH run the script. The result of chmod is not checked.
  chmod(path.c_str(), 0755);
}

// An input stream on a missing file reads nothing, so a viewer that never ran leaves an empty
// string, and the comparison fails cleanly.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BrowseFile, RunsTheViewerAlongPathWithTheFilesHostPathAlsoThroughALink) {
  // The same run is made twice: once with show as a script in bin, once as a symbolic link from
  // bin to a script in a third directory that lies outside both PATH and the surveyed tree.
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "show is a symbolic link" : "show is a program file");
    TempDir tree, bin, real;
    tree.File("NOTE.TXT", 12);
    const std::string record = real.path() + "/argument";
    if (linked) {
      WriteViewer(real.path() + "/viewer", record);
      // symlink takes the target first, so bin/show comes to point at real/viewer.
      ASSERT_EQ(symlink((real.path() + "/viewer").c_str(), (bin.path() + "/show").c_str()), 0);
    } else {
      WriteViewer(bin.path() + "/show", record);
    }
    details_runs::RunOptions o;
    // bin is listed ahead of the system directories, so its show is the one found.
    o.hostPath = bin.path() + ":/usr/bin:/bin";
    const auto r = Survey(tree, std::string(kViewNote) + "Snap Esc Esc", o);
    ASSERT_EQ(r.snaps.size(), 2u) << r.errors;
    // The viewer receives the file's host path (the tree's directory plus NOTE.TXT), not the DOS
    // name C:\NOTE.TXT shown on the screen.
    EXPECT_EQ(ReadAll(record), tree.path() + "/NOTE.TXT");
    // Four cells at row 9, column 55 hold the first extension row. Seeing .TXT there shows that
    // control came back to the extension window, not the files window.
    EXPECT_EQ(Cells(r.snaps[0], 9, 55, 4), ".TXT") << "back in the extension window";
  }
}

// The link sits in BIN inside the surveyed tree, and that BIN is first on the host path. Even so,
// the run must end on the error screen with no record written.
TEST(BrowseFile, ALinkInsideTheSurveyedDriveIsNeverRun) {
  TempDir tree, real;
  tree.File("NOTE.TXT", 12);
  tree.Dir("BIN");
  const std::string record = real.path() + "/argument";
  WriteViewer(real.path() + "/viewer", record);
  ASSERT_EQ(symlink((real.path() + "/viewer").c_str(), (tree.path() + "/BIN/show").c_str()), 0);
  details_runs::RunOptions o;
  o.hostPath = tree.path() + "/BIN:/usr/bin:/bin";
  // These are the kViewNote keys written out, followed by an Enter that leaves the error screen
  // after the snap.
  const auto r = Survey(tree, "Enter Enter Enter Enter Snap Enter Esc Esc", o);
  ASSERT_GE(r.snaps.size(), 1u) << r.errors;
  EXPECT_EQ(Cells(r.snaps[0], 1, 1, 42), "Unsuccessfully tried to execute \"show.exe\"");
  // DosErrorText renders code 5 as "access denied", as tested in filerows_test.
  EXPECT_EQ(Cells(r.snaps[0], 3, 1, 13), "Dos error = 5");
  // The script itself must not have run; an error screen alone would not prove that.
  EXPECT_FALSE(details_runs::Exists(record));
}

TEST(BrowseFile, AViewerThatCannotRunIsReportedWithItsDosError) {
  TempDir tree, bin;
  tree.File("NOTE.TXT", 12);
  // show.com is found by name along PATH but lacks the execute bit.
  bin.File("show.com", 10);  // not executable
  details_runs::RunOptions o;
  o.hostPath = bin.path();
  // Mapping V to bin lets the error line name the viewer as a DOS path, V:\show.com.
  o.drives = "V=" + bin.path();
  const auto r = Survey(tree, std::string(kViewNote) + "Snap Enter Snap Esc Esc", o);
  ASSERT_EQ(r.snaps.size(), 3u) << r.errors;
  EXPECT_TRUE(MatchesGolden(r.snaps[0], "details_viewer_error"));
  // The 31 cells compared include a trailing space after the file name.
  EXPECT_EQ(Cells(r.snaps[0], 2, 1, 31), "in V:\\show.com for C:\\NOTE.TXT ");
  EXPECT_EQ(Cells(r.snaps[1], 9, 55, 4), ".TXT") << "back in the extension window";
}

TEST(BrowseFile, NoViewerAnywhereSaysSoAndWaitsForEnter) {
  TempDir tree, empty;
  tree.File("NOTE.TXT", 12);
  details_runs::RunOptions o;
  // An empty directory as the whole host path means no show can be found anywhere.
  o.hostPath = empty.path();
  const auto r = Survey(tree, std::string(kViewNote) + "Snap Enter Snap Esc Esc", o);
  ASSERT_EQ(r.snaps.size(), 3u) << r.errors;
  EXPECT_TRUE(MatchesGolden(r.snaps[0], "details_no_viewer"));
  EXPECT_EQ(Cells(r.snaps[1], 9, 55, 4), ".TXT");
}

// BrowseFile is called directly, with no keys, so ShowProgramPath is the only route to the viewer.
TEST(BrowseFile, TheStartUpPathIsUsedAsItIsWhenItCarriesADrive) {
  TempDir tree, bin;
  tree.File("NOTE.TXT", 12);
  const std::string record = bin.path() + "/argument";
  WriteViewer(bin.path() + "/show.com", record);
  testing_support::HeadlessOptions options;
  options.startDir = tree.path();
  options.drives = "V=" + bin.path();
  const auto r = testing_support::RunHeadless("", options, [](pc::Machine& m) {
    survey::Program p(m);
    su::InitScreenUtil(p.su, m);
    m.pathVariable.clear();  // show.com is no longer along PATH
    // The path already carries a drive, so it is used unchanged. V maps to bin, and the upper-case
    // SHOW.COM still reaches the show.com written there.
    p.ShowProgramPath = "V:\\SHOW.COM";
    survey::DosLister lister(m.dos);
    details::DetailTables tables;
    details::Details d{p, lister, tables, 1};
    details::BrowseFile(d, "C:\\NOTE.TXT");
  });
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // The recorded argument is the host path of C:\NOTE.TXT, which shows the viewer ran through the
  // drive mapping.
  EXPECT_EQ(ReadAll(record), tree.path() + "/NOTE.TXT");
}

}  // namespace
