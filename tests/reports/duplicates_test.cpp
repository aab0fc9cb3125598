// The duplicate finder: the sort, the rows it finds, CVSU.DUP, the window
// on screen, and writing the file from the window.
#include "reports/duplicates.h"

#include <gtest/gtest.h>

#include <set>

#include "report_fixture.h"

namespace {

using reports_test::HostNames;
using reports_test::Cells;
using reports_test::Row;
using testing_support::MatchesGolden;
using testing_support::SnapAttr;
using testing_support::TempDir;

// A name list entry: a file of the DOS name in the directory numbered dir,
// compared by that name.
survey::DupName Entry(const std::string& name, int dir) {
  survey::DupNameList one;
  survey::AddDupName(one, name, "", dir);
  return one.entries[1];
}

// The entries of a list as texts: the name padded to 12, then the
// directory number.
std::vector<std::string> Texts(const survey::DupNameList& names) {
  std::vector<std::string> texts;
  for (int32_t i = 1; i <= names.Count; ++i)
    texts.push_back(survey::DupShownName(names, names.entries[i]) +
                    std::to_string(names.entries[i].Dir));
  return texts;
}

survey::DupDirList Dirs(const std::vector<std::string>& paths) {
  survey::DupDirList dirs;
  for (const auto& path : paths) survey::SetDupDirPath(dirs, ++dirs.Count, path.substr(0, 30));
  return dirs;
}

survey::DupNameList Names(const std::vector<survey::DupName>& entries) {
  survey::DupNameList names;
  for (const auto& e : entries) names.entries[++names.Count] = e;
  return names;
}

// The rows' texts, as the window shows them.
std::vector<std::string> RowTexts(const reports::DupRows& rows) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= rows.count; ++i) out.push_back(reports::DupRowText(rows, i));
  return out;
}

std::vector<std::string> Found(survey::DupNameList names, const survey::DupDirList& dirs) {
  reports::SortDupNames(names);
  reports::DupRows rows;
  reports::FindDupRows(names, dirs, rows);
  return RowTexts(rows);
}

TEST(DupSort, WholeTextsByCode) {
  auto names = Names({Entry("README", 9), Entry("\x82T\x82.TXT", 1), Entry("README", 12),
                      Entry("A", 3), Entry("README.TXT", 2), Entry("README", 10)});
  reports::SortDupNames(names);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"A           3", "README      10",
                                                    "README      12", "README      9",
                                                    "README.TXT  2", "\x82T\x82.TXT     1"}));
}

TEST(DupRows, EqualNamesGiveOneRowPerDirectory) {
  const auto dirs = Dirs({"C:", "C:\\A", "C:\\E\\F", "C:\\A\\VERY_LONG\\PATH_NAME", "C:\\D"});
  const struct {
    const char* what;
    std::vector<survey::DupName> entries;
    std::vector<std::string> rows;
  } cases[] = {
      {"no duplicates", {Entry("A.TXT", 1), Entry("B.TXT", 1), Entry("C.TXT", 2)}, {}},
      {"two directories",
       {Entry("README", 2), Entry("X.TXT", 1), Entry("README", 3)},
       {"README       C:\\A", "README       C:\\E\\F"}},
      {"three directories, numbers ordered as text",
       {Entry("README", 5), Entry("README", 1), Entry("README", 3)},
       {"README       C:", "README       C:\\E\\F", "README       C:\\D"}},
      {"two names in name order",
       {Entry("Z.DAT", 1), Entry("B.DAT", 2), Entry("Z.DAT", 5), Entry("B.DAT", 3)},
       {"B.DAT        C:\\A", "B.DAT        C:\\E\\F", "Z.DAT        C:", "Z.DAT        C:\\D"}},
      {"a long path is cut at 30", {Entry("X", 4), Entry("X", 2)},
       {"X            C:\\A", "X            C:\\A\\VERY_LONG\\PA"}},
      {"a directory number outside the list gives no row",
       {Entry("Y", 2), Entry("Y", 0), Entry("Y", -1), Entry("Y", 7), Entry("Y", 3)},
       {"Y            C:\\A", "Y            C:\\E\\F"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(Names(c.entries), dirs), c.rows);
  }
}

// Names as the scan records them: the DOS name, the host name, the
// directory's number.
struct Named {
  const char* dos;
  const char* host;
  int dir;
};

std::vector<std::string> FoundNamed(const std::vector<Named>& files,
                                    const survey::DupDirList& dirs) {
  survey::DupNameList names;
  for (const Named& f : files) survey::AddDupName(names, f.dos, f.host, f.dir);
  reports::SortDupNames(names);
  reports::DupRows rows;
  reports::FindDupRows(names, dirs, rows);
  return RowTexts(rows);
}

// With long names kept, each entry is compared by the same name as without
// them, and gives its spelling unless it is spelled as its DOS name.
TEST(DupNames, LongNamesKeepTheComparedNameAndTheSpelling) {
  const struct {
    const char *dos, *host;
  } cases[] = {{"README", "README"},      {"README", "Readme"},  {"SHOW.EXE", "show"},
               {"CHANGE~1.GZ", "changelog.Debian.gz"}, {"CAF~1.TXT", "Caf\xC3\xA9.txt"},
               {"NOHOST", ""}};
  survey::DupNameList shortNames, longNames;
  longNames.LongNames = true;
  for (const auto& c : cases) {
    survey::AddDupName(shortNames, c.dos, c.host, 1);
    survey::AddDupName(longNames, c.dos, c.host, 1);
  }
  for (int32_t i = 1; i <= longNames.Count; ++i) {
    const auto& c = cases[i - 1];
    SCOPED_TRACE(c.host);
    EXPECT_EQ(survey::DupCompareName(longNames, longNames.entries[i]),
              survey::DupCompareName(shortNames, shortNames.entries[i]));
    EXPECT_EQ(survey::DupLongName(longNames, longNames.entries[i]),
              std::string(c.host) == c.dos ? "" : c.host);
    EXPECT_EQ(survey::DupLongName(shortNames, shortNames.entries[i]), "");
  }
}

// Each entry shows the DOS name it was given, whether that name is kept in
// the entry, made again from the host name (own 8.3 name or alias, with or
// without the .EXE rule) or made some other way and kept beside it; a host
// name met again is kept once.
TEST(DupNames, EachEntryShowsItsOwnDosName) {
  const struct {
    std::string dos, host;
  } cases[] = {{"README.TXT", "README.TXT"}, {"README.TXT", "readme.txt"},
               {"SHOW.EXE", "show"},         {"CHANGE~1.GZ", "changelog.Debian.gz"},
               {"CHANG~12.GZ", "changelog.gz"}, {"TOOLBO~3.EXE", "toolbox_v2"},
               {"OTHER~7.TXT", "readme.txt"}, {"LOWER.txt", "Lower case.txt"},
               {"NOHOST", ""},               {std::string("\0AB", 3), ""},
               {"CHANG~12.GZ", "changelog.gz"}};
  for (const bool longNames : {false, true}) {
    survey::DupNameList names;
    names.LongNames = longNames;
    for (const auto& c : cases) survey::AddDupName(names, c.dos, c.host, 1);
    for (int32_t i = 1; i <= names.Count; ++i) {
      const auto& c = cases[i - 1];
      SCOPED_TRACE(c.host + (longNames ? " (long names)" : ""));
      EXPECT_EQ(survey::DupShownName(names, names.entries[i]), (c.dos + std::string(12, ' ')).substr(0, 12));
      std::string folded = c.host.empty() ? c.dos : c.host;
      for (char& ch : folded) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
      EXPECT_EQ(survey::DupCompareName(names, names.entries[i]), folded);
    }
    EXPECT_EQ(survey::DupCompareName(names, names.entries[5]).data(),
              survey::DupCompareName(names, names.entries[names.Count]).data())
        << "one copy of a name met again";
  }
}

// The host names decide, folded in ASCII: an alias shared by two names is
// no match, one name under two aliases is; a name counts only in two
// directories or more; each row shows the file's own DOS name, in the order
// of the folded names.
TEST(DupRows, HostNamesDecideAndEachRowShowsItsOwnDosName) {
  const auto dirs = Dirs({"C:\\A", "C:\\B", "C:\\C"});
  const struct {
    const char* what;
    std::vector<Named> files;
    std::vector<std::string> rows;
  } cases[] = {
      {"one alias, two names: no match",
       {{"CHANGE~1.GZ", "changelog.Debian.gz", 1}, {"CHANGE~1.GZ", "changelog.gz", 2}},
       {}},
      {"one name, two aliases: a match",
       {{"CHANGE~1.GZ", "changelog.gz", 2}, {"CHANGE~2.GZ", "changelog.gz", 3},
        {"CHANGE~1.GZ", "changelog.Debian.gz", 3}},
       {"CHANGE~1.GZ  C:\\B", "CHANGE~2.GZ  C:\\C"}},
      {"case folded, but one directory is not enough",
       {{"README", "README", 1}, {"README~1", "readme", 1}},
       {}},
      {"both spellings of one directory beside another",
       {{"README", "README", 1}, {"README~1", "readme", 1}, {"README", "Readme", 2}},
       {"README       C:\\A", "README~1     C:\\A", "README       C:\\B"}},
      {"an executable shown with .EXE matches its name",
       {{"SHOW.EXE", "show", 1}, {"SHOW", "show", 2}},
       {"SHOW.EXE     C:\\A", "SHOW         C:\\B"}},
      {"valid 8.3 names keep the DOS order",
       {{"A_B", "a_b", 1}, {"AAB", "aab", 2}, {"A_B", "A_B", 3}, {"AAB", "AAB", 1}},
       {"AAB          C:\\A", "AAB          C:\\B", "A_B          C:\\A",
        "A_B          C:\\C"}},
      {"only ASCII letters fold", {{"CAF_~1", "caf\xc3\xa9", 1}, {"CAF_~1", "CAF\xc3\x89", 2}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FoundNamed(c.files, dirs), c.rows);
  }
}

TEST(DupRows, ALongListKeepsAtMost149Rows) {
  std::vector<std::string> paths;
  for (int i = 1; i <= 200; ++i) paths.push_back("C:\\D" + std::to_string(i));
  const auto dirs = Dirs(paths);
  // n entries of one name, each in its own directory, and maybe one more name.
  auto same = [&](int n, bool other) {
    std::vector<survey::DupName> entries;
    for (int i = 1; i <= n; ++i) entries.push_back(Entry("SAME.TXT", i));
    if (other) entries.push_back(Entry("ZZZ", 1));
    return Found(Names(entries), dirs);
  };
  EXPECT_EQ(same(147, false).size(), 147u);
  EXPECT_EQ(same(148, false).size(), 148u);
  EXPECT_EQ(same(149, false).size(), 148u);  // the step reaching 149 drops one
  EXPECT_EQ(same(150, false).size(), 148u);
  EXPECT_EQ(same(200, true).size(), 148u);
  const auto rows = same(200, false);
  EXPECT_EQ(rows.front(), "SAME.TXT     C:\\D1");
}

// Without a bound every duplicate makes its row, directory numbers of any
// width included: one name in each of 1,200 directories gives 1,200 rows,
// one per directory.
TEST(DupRows, WithoutABoundEveryRowIsKept) {
  survey::DupDirList dirs;
  survey::DupNameList names;
  for (int32_t i = 1; i <= 1200; ++i) {
    survey::SetDupDirPath(dirs, i, "C:\\D" + std::to_string(i));
    survey::Slot(names.entries, i) = Entry("SAME.TXT", i);
  }
  dirs.Count = names.Count = 1200;
  reports::SortDupNames(names);
  reports::DupRows rows;
  reports::FindDupRows(names, dirs, rows, survey::kNoBound);
  ASSERT_EQ(rows.count, 1200);
  EXPECT_EQ(rows.runs.size(), 1u) << "rows of consecutive entries are kept as one run";
  const std::vector<std::string> texts = RowTexts(rows);
  std::set<std::string> distinct(texts.begin(), texts.end());
  EXPECT_EQ(distinct.size(), 1200u);
  EXPECT_TRUE(distinct.count("SAME.TXT     C:\\D1200"));
}

TEST(DupFile, HeadingThenTheRowsAsShown) {
  reports::DupRows rows;
  EXPECT_EQ(reports::DupFileText(rows), "CVSU detected the following duplicate files:\r\n\r\n");
  const survey::DupDirList dirs = Dirs({"C:\\A", "C:\\E\\F"});
  survey::DupNameList names = Names({Entry("README", 2), Entry("README", 1)});
  reports::SortDupNames(names);
  reports::FindDupRows(names, dirs, rows);
  EXPECT_EQ(reports::DupFileText(rows),
            "CVSU detected the following duplicate files:\r\n\r\n"
            "README       C:\\A\r\nREADME       C:\\E\\F\r\n");
}

// ---- The window in the running program -----------------------------------

using survey_runs::WithoutTotals;

const char kHeading[] = "CVSU detected the following duplicate files:\r\n\r\n";

// The worked example with README in A and in E\F.
void ReadmeTwice(const TempDir& t) {
  survey_runs::WorkedExample(t);
  t.File("A/README", 10);
  t.File("E/F/README", 2000);
}

// Runs the program on dir: a snapshot of the map, F3, a snapshot of the
// window, the keys given (which may take more snapshots), a snapshot of the
// map after the window.  The window's last snapshot is the third from the
// end, the map after it the second from the end.
testing_support::HeadlessResult RunF3(const std::string& dir, const std::string& inWindow,
                                      bool mono = false) {
  const std::string keys = std::string(mono ? "" : "Enter ") + "Snap F3 Snap " + inWindow +
                           " Snap Esc";
  return survey_runs::Run(dir, keys, {}, mono ? std::map<std::string, std::string>{
                                                    {"CVSU_ADAPTER", "mono"}}
                                              : std::map<std::string, std::string>{});
}

TEST(DupWindow, WorkedExampleOnColourAndMonochrome) {
  TempDir t;
  ReadmeTwice(t);
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "mono" : "colour");
    const auto r = RunF3(t.path(), "Esc", mono);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.snaps.size(), 4u);
    EXPECT_TRUE(MatchesGolden(WithoutTotals(r.snaps[1]),
                              mono ? "reports_dups_worked_mono" : "reports_dups_worked"));
    EXPECT_EQ(r.snaps[2], r.snaps[0]);
  }
  EXPECT_EQ(HostNames(t.path()), (std::vector<std::string>{"A", "D", "E", "ROOT.TXT"}));
}

TEST(DupWindow, NoDuplicatesThreeRowsAndScrolling) {
  TempDir none, three, many;
  survey_runs::WorkedExample(none);
  for (const char* d : {"A", "D", "E"}) three.File(std::string(d) + "/README", 1);
  for (int i = 1; i <= 17; ++i) many.File("D" + std::to_string(100 + i) + "/X.TXT", i);
  const struct {
    const TempDir& dir;
    const char* keys;
    const char* golden;
    int f5Row;  // 0: no F5 message
  } cases[] = {
      {none, "Down Esc", "reports_dups_none", 0},
      {three, "Down Down Esc", "reports_dups_three", 10},
      {many, "End Up Snap Esc", "reports_dups_scroll", 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const auto r = RunF3(c.dir.path(), c.keys);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_GE(r.snaps.size(), 4u);
    const std::string& window = r.snaps[r.snaps.size() - 3];
    EXPECT_TRUE(MatchesGolden(WithoutTotals(window), c.golden));
    EXPECT_EQ(r.snaps[r.snaps.size() - 2], r.snaps[0]);
    if (c.f5Row) {
      EXPECT_EQ(Cells(window, 23, c.f5Row, 35), "F5 to Write Duplicates to CVSU.DUPS");
      EXPECT_EQ(SnapAttr(window, 23, c.f5Row), 0x4E);
    }
  }
}

TEST(DupWindow, TheWindowsGeometry) {
  TempDir three;
  for (const char* d : {"A", "D", "E"}) three.File(std::string(d) + "/README", 1);
  const auto r = RunF3(three.path(), "Esc");
  ASSERT_EQ(r.snaps.size(), 4u);
  const std::string& w = r.snaps[1];
  // Frame at columns 24 and 57 around rows 5 to 8; the title centred on it.
  EXPECT_EQ(testing_support::SnapChar(w, 24, 4), "\u250C");
  EXPECT_EQ(testing_support::SnapChar(w, 57, 9), "\u2518");
  EXPECT_NE(Row(w, 4).find("DUPLICATES"), std::string::npos);
  EXPECT_EQ(SnapAttr(w, 24, 4), 0x1E);
  // The rows from column 26, the first highlighted black on grey, the
  // blank line under them white on black.
  EXPECT_EQ(SnapAttr(w, 26, 5), 0x70);
  EXPECT_EQ(SnapAttr(w, 26, 6), 0x0F);
  EXPECT_EQ(SnapAttr(w, 26, 8), 0x0F);
}

// A name list that reached its bound is told after the screen, once per
// run however often F3 is pressed; not when the limits are lifted.
TEST(DupWindow, AFullNameListIsToldOnce) {
  for (const bool lifted : {false, true}) {
    const auto r = testing_support::RunHeadless("Esc Esc", {}, [&](pc::Machine& m) {
      survey::Program p(m);
      su::InitScreenUtil(p.su, m);
      p.LimitsLifted = lifted;
      p.dupDirs.Count = 1;
      survey::SetDupDirPath(p.dupDirs, 1, "C:");
      for (int i = 0; i < survey::kMaxNames; ++i)
        survey::AddDupName(p.dupNames, "F" + std::to_string(i), "f" + std::to_string(i), 1);
      reports::FindDuplicates(p);
      reports::FindDuplicates(p);
    });
    EXPECT_EQ(r.errors, lifted ? "" : "cvsu: the duplicate finder read the first 4,000 file "
                                      "names; cvsu --all reads them all\n");
  }
}

// On a real drive with long names: A and B each hold a file listed as
// CHANGE~1.GZ, but under two names; changelog.gz of B is CHANGE~2.GZ in C;
// README and readme share D only.  The window and CVSU.DUP show the real
// matches, each file by its own DOS name.
TEST(DupWindow, LongNamesMatchByTheirHostNames) {
  TempDir t;
  for (const char* f : {"A/changelog.Debian.gz", "B/changelog.gz", "C/changelog.Debian.gz",
                        "C/changelog.gz", "D/README", "D/readme"})
    t.File(f, 10);
  const auto r = RunF3(t.path(), "F5");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 4u);
  const std::vector<std::string> rows = {"CHANGE~1.GZ  C:\\A", "CHANGE~1.GZ  C:\\C",
                                         "CHANGE~1.GZ  C:\\B", "CHANGE~2.GZ  C:\\C"};
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(Cells(r.snaps[1], 26, 5 + static_cast<int>(i), 30), (rows[i] + std::string(30, ' ')).substr(0, 30));
  EXPECT_EQ(Cells(r.snaps[1], 26, 9, 30), std::string(30, ' '));
  std::string file = kHeading;
  for (const auto& row : rows) file += row + "\r\n";
  EXPECT_EQ(survey_runs::ReadFile(t.path() + "/CVSU.DUP"), file);
}

// The names are sorted on the first F3 of a run only; a second F3 shows the
// same list.
TEST(DupWindow, SecondF3ShowsTheSameList) {
  TempDir t;
  ReadmeTwice(t);
  const auto r = RunF3(t.path(), "Esc F3 Snap Esc");
  ASSERT_EQ(r.snaps.size(), 5u);
  EXPECT_EQ(r.snaps[2], r.snaps[1]);
  reports_test::Scanned s(t.path(), {pc::key::Esc}, 1 << 30, 1 << 29);
  ASSERT_FALSE(s.p.DupListSorted);
  reports::FindDuplicates(s.p);
  EXPECT_TRUE(s.p.DupListSorted);
  const auto texts = Texts(s.p.dupNames);
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
}

// F5 writes CVSU.DUP (replacing one there) and closes the window; Enter and
// Esc write nothing.
TEST(DupFile, F5WritesTheFileEnterAndEscDoNot) {
  TempDir t, none, old;
  ReadmeTwice(t);
  survey_runs::WorkedExample(none);
  ReadmeTwice(old);
  std::ofstream(old.path() + "/CVSU.DUP") << "an older list";
  auto run = [](const TempDir& d, const char* keys) {
    const auto r = RunF3(d.path(), keys);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    if (r.snaps.size() == 4u) {
      EXPECT_EQ(r.snaps[2], r.snaps[0]);
    }
    return r.errors;
  };
  EXPECT_EQ(run(t, "Enter F3 Esc"), "");
  EXPECT_EQ(HostNames(t.path()), (std::vector<std::string>{"A", "D", "E", "ROOT.TXT"}));
  EXPECT_EQ(run(t, "F5"), "cvsu: wrote " + t.path() + "/CVSU.DUP\n");
  EXPECT_EQ(survey_runs::ReadFile(t.path() + "/CVSU.DUP"),
            std::string(kHeading) + "README       C:\\A\r\nREADME       C:\\E\\F\r\n");
  run(none, "F5");
  EXPECT_EQ(survey_runs::ReadFile(none.path() + "/CVSU.DUP"), kHeading);
  run(old, "F5");
  EXPECT_EQ(survey_runs::ReadFile(old.path() + "/CVSU.DUP"),
            std::string(kHeading) + "README       C:\\A\r\nREADME       C:\\E\\F\r\n");
  EXPECT_EQ(HostNames(old.path()),
            (std::vector<std::string>{"A", "CVSU.DUP", "D", "E", "ROOT.TXT"}));
}

// A CVSU.DUP that cannot be written (a directory of that name, a read-only
// or a full disk) is told on the hint line over the open window; a key later
// the window closes, the map is as it was and nothing was added.
TEST(DupFile, FailedWriteIsToldAndLeavesNothing) {
  TempDir t, mounts;
  ReadmeTwice(t);
  t.Dir("CVSU.DUP");
  struct Case {
    std::string dir, reason;
  };
  std::vector<Case> cases = {{t.path(), "access denied"}};
  std::vector<std::unique_ptr<reports_test::Tmpfs>> drives;
  for (const char* reason : {"access denied", "disk full"}) {
    const std::string drive = mounts.path() + "/" + std::to_string(drives.size());
    mounts.Dir(std::to_string(drives.size()));
    drives.push_back(std::make_unique<reports_test::Tmpfs>(drive, "size=64k"));
    if (!drives.back()->ok()) break;
    for (const char* f : {"A/README", "E/F/README", "ROOT.TXT"})
      reports_test::PutFile(drive, f, 10);
    bool ready = true;
    if (std::string(reason) == "disk full") drives.back()->Fill("FILLER.BIN");
    else ready = drives.back()->MakeReadOnly();
    if (ready) cases.push_back({drive, reason});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir + ": " + c.reason);
    const auto before = HostNames(c.dir);
    const auto r = RunF3(c.dir, "F5 Snap Enter");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.snaps.size(), 5u);
    EXPECT_EQ(Row(r.snaps[2], 25),
              ("CVSU.DUP not saved: " + c.reason + " - hit any key" + std::string(80, ' '))
                  .substr(0, 80));
    EXPECT_NE(Row(r.snaps[2], 4).find("DUPLICATES"), std::string::npos);
    EXPECT_EQ(r.snaps[3], r.snaps[0]);
    EXPECT_EQ(HostNames(c.dir), before);
    EXPECT_EQ(r.errors, "cvsu: could not write " + c.dir + "/CVSU.DUP: " + c.reason + "\n");
  }
  if (cases.size() < 3) GTEST_SKIP() << "cannot mount file systems here: only a directory tried";
}

}  // namespace
