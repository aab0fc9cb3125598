// The summary file: its name, its totals line, the whole file for the worked
// example, a second save, and saves that fail.
#include "reports/summary.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace {

using namespace pc::key;
using reports_test::HostNames;
using reports_test::Scanned;
using testing_support::TempDir;

// These are the drive figures RunOnMap also scans with, so the totals line a test expects is the
// same in both kinds of run: Used is 33,462,272 - 10,240,000 = 23,222,272, and 23,222,272 /
// 33,462,272 is about 0.69398, shown as 69.40% full.
constexpr int64_t kDrive = 33462272, kFree = 10240000;

// The name is "dd", then the year modulo 100, the month and the day, each as two digits, then
// ".cvu". So 2005-5-1 gives dd050501, and 2000-12-31 gives dd001231 with a year of 00.
TEST(SummaryFile, NameFromTheDate) {
  const struct {
    pc::DateTime date;
    const char* name;
  } cases[] = {
      {{1991, 5, 23}, "dd910523.cvu"}, {{1990, 9, 15}, "dd900915.cvu"},
      {{1991, 1, 3}, "dd910103.cvu"},  {{2005, 5, 1}, "dd050501.cvu"},
      {{2000, 12, 31}, "dd001231.cvu"},
  };
  for (const auto& c : cases) EXPECT_EQ(reports::SummaryFileName(c.date), c.name);
}

// Used is total minus free. Each figure has its commas put in and is right-aligned in 11 columns;
// a wider figure such as 1,234,567,890 pushes the line out instead of being cut. A total of 0 must
// give 0.00%, not a division fault, and 1 free out of 9e18 rounds up to 100.00%.
TEST(SummaryFile, TotalsLineKeepsEveryFigureWhole) {
  const struct {
    int64_t total, free;
    const char* line;
  } cases[] = {
      {33462272, 10240000,
       " Total  33,462,272 -  Used  23,222,272  = Avail  10,240,000  (69.40% full)"},
      {1234567890, 0,
       " Total 1,234,567,890 -  Used 1,234,567,890  = Avail           0  (100.00% full)"},
      // Past 4 GiB and past 2^53: written whole, not in units.
      {5000000000, 2000000000,
       " Total 5,000,000,000 -  Used 3,000,000,000  = Avail 2,000,000,000  (60.00% full)"},
      {9000000000000000000, 1,
       " Total 9,000,000,000,000,000,000 -  Used 8,999,999,999,999,999,999  = Avail           1"
       "  (100.00% full)"},
      {3, 2, " Total           3 -  Used           1  = Avail           2  (33.33% full)"},
      {0, 0, " Total           0 -  Used           0  = Avail           0  (0.00% full)"},
  };
  for (const auto& c : cases) EXPECT_EQ(reports::SummaryTotalsLine(c.total, c.free), c.line);
}

// The file for the worked example, byte for byte.
const char kWorkedExample[] =
    " \\ (ROOT)                     1,200     1   0.00% 18.18%  \r\n"
    " \xC3\xC4" "A                            100     2   0.00%  1.52%  \r\n"
    " \xB3 \xC3\xC4" "B                            0     0   0.00%  0.00%  \r\n"
    " \xB3 \xB3 \xC0\xC4" "C                        300     1   0.00%  4.55%  \r\n"
    " \xC3\xC4" "D                              0     0   0.00%  0.00%  \r\n"
    " \xC0\xC4" "E                              0     0   0.00%  0.00%  \r\n"
    "   \xC0\xC4" "F                        5,000     1   0.01% 75.76%  \r\n"
    " \r\n"
    " Total  33,462,272 -  Used  23,222,272  = Avail  10,240,000  (69.40% full)\r\n";

// The first percentage column is of the drive total and the second is of all scanned bytes. For F,
// 5,000 / 33,462,272 gives 0.01%, and 5,000 / 6,600 gives 75.76%, where 6,600 = 1,200 + 100 + 300
// + 5,000.
TEST(SummaryFile, WorkedExampleByteForByteThenReplacedBySecondSave) {
  TempDir t;
  survey_runs::WorkedExample(t);
  Scanned s(t.path(), {}, kDrive, kFree);
  // A copy of the screen is taken here so the check after the save can prove that SaveSummary
  // draws nothing.
  const auto screen = s.t.m().screen.bytes;
  reports::SaveSummary(s.p);
  EXPECT_EQ(survey_runs::ReadFile(t.path() + "/dd910523.cvu"), kWorkedExample);
  EXPECT_EQ(s.t.m().screen.bytes, screen);  // nothing shows
  // A second save the same day replaces the first; nothing else is left.
  s.p.DriveFree = 0;
  reports::SaveSummary(s.p);
  std::string want = kWorkedExample;
  want.replace(want.rfind(" Total"), std::string::npos,
               " Total  33,462,272 -  Used  33,462,272  = Avail           0  (100.00% full)\r\n");
  EXPECT_EQ(survey_runs::ReadFile(t.path() + "/dd910523.cvu"), want);
  // Only the scanned entries and the one report remain, so the second save left no temporary file.
  EXPECT_EQ(HostNames(t.path()), (std::vector<std::string>{"A", "D", "E", "ROOT.TXT",
                                                           "dd910523.cvu"}));
}

// With 10 bytes on a 1,000-byte drive, the root line reads 1.00% and 100.00%. The wider 100.00%
// takes one of the two trailing spaces, and Used is 1,000 - 400 = 600, which is 60.00%.
TEST(SummaryFile, RootOnlyDriveGivesThreeLines) {
  TempDir t;
  t.File("ONLY.TXT", 10);
  Scanned s(t.path(), {}, 1000, 400);
  reports::SaveSummary(s.p);
  EXPECT_EQ(survey_runs::ReadFile(t.path() + "/dd910523.cvu"),
            " \\ (ROOT)                        10     1   1.00% 100.00% \r\n"
            " \r\n"
            " Total       1,000 -  Used         600  = Avail         400  (60.00% full)\r\n");
}

// ---- Saves that fail ----------------------------------------------------

// What a failed save must show and leave: the message on the hint line
// while a key is awaited, then the screen exactly as before, the old file
// (if any) untouched and no temporary file.
void ExpectToldAndNothingLeft(const testing_support::HeadlessResult& r, const std::string& dir,
                              const std::string& reason, std::vector<std::string> names) {
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The script "Snap x Snap Enter" gives three snapshots: the map before the first key is read,
  // the message while a key is awaited, and the final screen after Enter.
  ASSERT_EQ(r.snaps.size(), 3u);
  // The expected row is padded to 80 columns and cut at 80, so a longer message is expected to be
  // truncated on row 25.
  EXPECT_EQ(reports_test::Row(r.snaps[1], 25),
            ("\\dd910523.cvu not saved: " + reason + " - hit any key" + std::string(80, ' '))
                .substr(0, 80));
  // The final screen must equal the map taken before the save, which shows that the message line
  // was restored.
  EXPECT_EQ(r.snaps[2], r.snaps[0]);
  EXPECT_EQ(HostNames(dir), names);
  // The same reason also goes to the error output, along with the full host path.
  EXPECT_EQ(r.errors, "cvsu: could not write " + dir + "/dd910523.cvu: " + reason + "\n");
}

// A directory holding the report's name must give "access denied" and must keep its contents.
TEST(SummaryFailure, NameTakenByADirectory) {
  TempDir t;
  t.File("dd910523.cvu/KEEP.TXT", 5);
  const auto r = reports_test::RunOnMap(t.path(), "Snap x Snap Enter", reports::SaveSummary);
  ExpectToldAndNothingLeft(r, t.path(), "access denied", {"dd910523.cvu"});
  EXPECT_EQ(HostNames(t.path() + "/dd910523.cvu"), std::vector<std::string>{"KEEP.TXT"});
}

// The tmpfs is mounted read-only from the start, and the test is skipped where the mount fails. An
// empty listing afterwards means nothing at all was created.
TEST(SummaryFailure, ReadOnlyDrive) {
  TempDir t;
  t.Dir("drive");
  const std::string drive = t.path() + "/drive";
  reports_test::Tmpfs fs(drive, "size=64k", MS_RDONLY);
  if (!fs.ok()) GTEST_SKIP() << "cannot mount a file system here";
  const auto r = reports_test::RunOnMap(drive, "Snap x Snap Enter", reports::SaveSummary);
  ExpectToldAndNothingLeft(r, drive, "access denied", {});
}

// The earlier save is written before Fill so that it already exists when the disk becomes full.
// The failed save must report "disk full" and leave that file's bytes unchanged.
TEST(SummaryFailure, FullDiskKeepsTheEarlierSave) {
  TempDir t;
  t.Dir("drive");
  const std::string drive = t.path() + "/drive";
  reports_test::Tmpfs fs(drive, "size=64k");
  if (!fs.ok()) GTEST_SKIP() << "cannot mount a file system here";
  std::ofstream(drive + "/dd910523.cvu") << "earlier save";
  fs.Fill("FILLER.BIN");
  const auto r = reports_test::RunOnMap(drive, "Snap x Snap Enter", reports::SaveSummary);
  ExpectToldAndNothingLeft(r, drive, "disk full", {"FILLER.BIN", "dd910523.cvu"});
  EXPECT_EQ(survey_runs::ReadFile(drive + "/dd910523.cvu"), "earlier save");
}

// F2 in the running program writes the file and leaves the map as it was;
// after the screen, each save is told.
TEST(SummaryProgram, F2WritesTheFileAndTheMapStays) {
  // Both F2 presses fall between the two Snap keys, so the check that the two snapshots are equal
  // shows the map survived two saves.
  TempDir t;
  survey_runs::WorkedExample(t);
  const auto r = survey_runs::Run(t.path(), "Enter Down Snap F2 F2 Snap Esc");
  EXPECT_EQ(r.errors, "cvsu: wrote " + t.path() + "/dd910523.cvu\ncvsu: wrote " + t.path() +
                          "/dd910523.cvu\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(r.snaps[1], r.snaps[0]);
  const std::string file = survey_runs::ReadFile(t.path() + "/dd910523.cvu");
  // Only the opening of the file is compared byte for byte. The count of nine line ends (seven
  // directory lines, the blank line and the totals line) and the blank-then-Total join check the
  // rest of its shape.
  EXPECT_EQ(file.substr(0, 62), std::string(kWorkedExample).substr(0, 62));
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 9);
  EXPECT_NE(file.find("\r\n \r\n Total "), std::string::npos);
}

}  // namespace
