// Start-up, the main loop's dispatch and bookkeeping, and whole runs of the
// program on small trees.
#include "survey/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <regex>

#include "fake_backend.h"
#include "fake_lister.h"
#include "survey/mainscreen.h"
#include "survey/scan.h"
#include "survey_runs.h"

namespace {

using namespace pc::key;
using testing_support::MatchesGolden;
using testing_support::SnapAttr;
using testing_support::SnapText;
using testing_support::TempDir;

// ---- The main loop on a 30-row map ---------------------------------------

struct Call {
  std::string what;
  int row;
};

struct LoopRun {
  std::vector<Call> calls;
  uint8_t firstAttr = 0, thirdAttr = 0;  // map lines 1 and 3 after the run
};

// The number of the map row under the bar ("ROWnn" on the highlighted line
// of the map, whose other lines are light cyan on blue); 0 when none is.
int HighlightedRow(pc::Machine& m) {
  for (int line = 0; line < survey::kMapMaxLines; ++line) {
    const int y = survey::kMapTop + line;
    if (m.screen.Attr(survey::kMapLeft, y) == 0x1B) continue;
    std::string text;
    for (int x = survey::kMapLeft; x < survey::kMapLeft + survey::kMapWidth; ++x)
      text += static_cast<char>(m.screen.Char(x, y));
    const size_t at = text.find("ROW");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 3);
  }
  return 0;
}

// Runs the loop with commands that record their calls and the row they
// were called on.  extensionReopens: the first extension call asks to be
// opened again, as after a deletion.
LoopRun RunLoop(std::vector<uint16_t> keys, bool extensionReopens = false) {
  auto t = testing_support::MakeTestMachine(std::move(keys));
  survey::Program p(t.m());
  su::InitScreenUtil(p.su, t.m());
  p.dirs.Count = 30;
  for (int i = 1; i <= 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ROW%02d", i);
    p.dirs.rows[i].TreeText = name;
    p.dirs.rows[i].Name = std::string("C:\\") + name;  // no parent: the name is the path
  }
  survey::DrawMainScreen(p);
  LoopRun run;
  auto record = [&run](const char* what) {
    return [&run, what](survey::Program& q) {
      run.calls.push_back({what, HighlightedRow(q.m)});
      pc::SetCursorPos(q.m, 1, 25);  // leaves the cursor on the hint line
    };
  };
  survey::MainCommands c;
  c.Help = record("help");
  c.PieChart = record("pie");
  c.Duplicates = record("dups");
  c.Summary = record("summary");
  int extensions = 0;
  c.Extension = [&](survey::Program& q, int row, const std::string& mask) {
    EXPECT_EQ(HighlightedRow(q.m), row) << "the extension opens on the row under the bar";
    run.calls.push_back({"ext " + mask, row});
    return extensionReopens && extensions++ == 0 ? survey::ExtensionOutcome::Reopen
                                                 : survey::ExtensionOutcome::Closed;
  };
  survey::MainLoop(p, c);
  run.firstAttr = t.m().screen.Attr(20, 6);
  run.thirdAttr = t.m().screen.Attr(20, 8);
  EXPECT_EQ(t.backend->KeysLeft(), 0u);
  return run;
}

struct LoopCase {
  const char* what;
  std::vector<uint16_t> keys;
  std::vector<std::pair<std::string, int>> calls;  // command and row
};

TEST(MainLoop, DispatchesEachCommandWithTheHighlightedRow) {
  const uint16_t x = ForChar('x');
  const LoopCase cases[] = {
      {"Esc alone ends", {Esc}, {}},
      {"F1 F4 F3 F2", {F(1), F(4), F(3), F(2), Esc},
       {{"help", 1}, {"pie", 1}, {"dups", 1}, {"summary", 1}}},
      {"a letter and Del leave the map", {x, Del, Down, F(1), Esc}, {{"help", 2}}},
      {"F5 and other function keys do nothing", {F(5), F(10), F(1), Esc}, {{"help", 1}}},
      {"Enter opens the highlighted directory", {Down, Down, Enter, Esc},
       {{"ext C:\\ROW03\\*.*", 3}}},
      // 20 Down: bar on line 16, rows 5..21 shown; the row must survive commands.
      {"the highlight comes back on the same row",
       {Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down,
        Down, Down, Down, Down, Down, F(1), F(3), Up, F(2), Esc},
       {{"help", 21}, {"dups", 21}, {"summary", 20}}},
      {"after End and a command", {End, F(1), Home, F(1), Esc}, {{"help", 30}, {"help", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoopRun run = RunLoop(c.keys);
    ASSERT_EQ(run.calls.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(run.calls[i].what, c.calls[i].first);
      EXPECT_EQ(run.calls[i].row, c.calls[i].second);
    }
  }
}

// An extension window that asks to be reopened (after a deletion): the map
// is drawn again without a key and the same directory opens once more, and
// only once.
TEST(MainLoop, ReopenOpensTheSameDirectoryWithoutAKey) {
  const LoopRun run = RunLoop({Down, Down, Enter, Esc}, true);
  ASSERT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(run.calls[0].what, "ext C:\\ROW03\\*.*");
  EXPECT_EQ(run.calls[1].what, "ext C:\\ROW03\\*.*");
  EXPECT_EQ(run.calls[1].row, 3);
}

// A command that leaves the cursor on the hint line does not change the
// colours the map is drawn in afterwards.
TEST(MainLoop, MapKeepsItsColoursAfterACommand) {
  const LoopRun run = RunLoop({F(1), Down, Down, F(1), Up, Esc});
  EXPECT_EQ(run.firstAttr, 0x1B);  // light cyan on blue
  EXPECT_EQ(run.thirdAttr, 0x1B);
}

// ---- Memory check and drive choice ---------------------------------------

TEST(StartUp, MemoryCheckStopsWithTheShortfall) {
  const struct {
    int64_t largest;
    const char* message;
  } cases[] = {{1000, "not enough memory available need 2036 bytes!"}, {3036, ""}};
  for (const auto& c : cases) {
    const auto r = testing_support::RunHeadless("", {}, [&](pc::Machine& m) {
      survey::CheckMemory(m, c.largest);
    });
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.snaps.size(), 1u);
    EXPECT_EQ(SnapText(r.snaps[0])[0].substr(0, std::string(c.message).size()), c.message);
    if (!*c.message) {
      EXPECT_EQ(SnapText(r.snaps[0])[0], std::string(80, ' '));
    }
  }
}

TEST(StartUp, DriveFromTheFirstArgumentOnlyWhenItListsAndIsReady) {
  TempDir c, d, empty;
  d.File("D.TXT");
  const struct {
    std::vector<std::string> args;
    char drive;
  } cases[] = {{{}, 'C'},         {{"d"}, 'D'},        {{"D:"}, 'D'},  {{"d:\\games", "e"}, 'D'},
               {{"q"}, 'C'},      {{""}, 'C'},         {{"1"}, 'C'},   {{"e"}, 'C'},
               {{"xyz"}, 'C'}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.args.empty() ? "(none)" : k.args[0]);
    pc::MachineConfig config;
    config.startDir = c.path();
    config.drives = "D=" + d.path() + ";E=" + empty.path();
    pc::Machine m(config, std::make_unique<testing_support::FakeBackend>(std::vector<uint16_t>{}));
    survey::Program p(m);
    p.StartDrive = p.SurveyDrive = 'C';
    survey::ChooseDrive(p, k.args);
    EXPECT_EQ(p.SurveyDrive, k.drive);
    EXPECT_EQ(m.dos.CurrentDrive(), k.drive);
  }
}

// ---- The drive's scan and what it tells ----------------------------------

// A fake tree whose listing of one directory throws, as running out of
// memory in the middle of the scan does.
class ThrowingLister : public testing_support::FakeLister {
 public:
  std::string throwsAt;
  uint16_t FindFirst(std::string_view pathMask, uint8_t attrMask, pc::SearchRec& rec) override {
    if (pathMask == throwsAt) throw std::bad_alloc();
    return FakeLister::FindFirst(pathMask, attrMask, rec);
  }
};

struct DriveScanCase {
  const char* what;
  std::string failing;  // the directory whose listing fails
  size_t after;         // entries before it fails
  uint16_t error;
  bool throws;          // its listing throws std::bad_alloc instead
  int exitCode;
  const char* message;  // on standard error, or on the hint line
};

// The scan as start-up runs it, on a fake drive: a root that gives no
// listing and any shortage of memory end the program with exit code 1 and
// a message; a directory that cannot be read is told on the hint line,
// which waits for a key, and the map goes on.
TEST(StartUp, ScanFailuresShowAndNeverPassAsAnEmptyMap) {
  const DriveScanCase cases[] = {
      {"root denied", "C:", 0, 5, false, 1, "cannot read /tmp: access denied\n"},
      {"root gone", "C:", 0, 3, false, 1, "cannot read /tmp: path not found\n"},
      {"root odd error", "C:", 0, 31, false, 1, "cannot read /tmp: error #31\n"},
      {"memory error in a subdirectory", "C:\\SUB", 1, 8, false, 1,
       "not enough memory to scan the whole drive\n"},
      {"memory error at the root", "C:", 1, 8, false, 1,
       "not enough memory to scan the whole drive\n"},
      {"allocation fails", "C:\\SUB", 0, 0, true, 1, "not enough memory to scan the whole drive\n"},
      {"one unreadable directory", "C:\\SUB", 1, 5, false, 0,
       "1 directory could not be read - hit ENTER"},
      {"root read part-way", "C:", 1, 5, false, 0, "1 directory could not be read - hit ENTER"},
  };
  for (const DriveScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = testing_support::RunHeadless("Snap x", {}, [&](pc::Machine& m) {
      ThrowingLister fs;
      fs.Dir("C:", "SUB");
      fs.File("C:\\SUB", "A.TXT", 10);
      fs.File("C:", "ROOT.TXT", 7);
      if (c.throws) fs.throwsAt = c.failing + "\\*.*";
      else fs.failures[c.failing] = {c.after, c.error};
      survey::Program p(m);
      su::InitScreenUtil(p.su, m);
      pc::Window(m, 36, 2, 78, 20);
      survey::ScanDrive(p, fs);
      pc::Exit(m, 0, std::to_string(p.dirs.Count) + " rows:" + p.dirs.rows[1].TreeText + "|" +
                         p.dirs.rows[2].TreeText);
    });
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
    if (c.exitCode != 0) {
      EXPECT_EQ(r.errors, c.message);
      ASSERT_EQ(r.snaps.size(), 1u) << "a key was awaited";
      continue;
    }
    ASSERT_EQ(r.snaps.size(), 2u);
    std::string hint = c.message;
    hint.resize(80, ' ');
    EXPECT_EQ(SnapText(r.snaps[0])[24], hint);
    const bool rootMarked = c.failing == "C:";
    EXPECT_EQ(r.errors, std::string("2 rows: \\ (ROOT)") + (rootMarked ? " (!)" : "") + "|" +
                            " \xC0\xC4" "SUB" + (rootMarked ? "" : " (!)") + "\n");
  }
}

// ---- Whole runs of the program -------------------------------------------

// The shipped record waits for Enter; Esc gives back the user's screen.
TEST(Program, WaitsForEnterThenRestoresTheScreenAtEsc) {
  TempDir t;
  survey_runs::WorkedExample(t);
  const auto r = survey_runs::Run(t.path(), "Snap Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(SnapText(r.snaps[0])[23].substr(27, 24), "hit ENTER to Continue...");
  EXPECT_NE(SnapText(r.snaps[1])[0].find("CAIRNVIEW-SURVEY V2.33"), std::string::npos);
  for (const auto& line : SnapText(r.snaps[2])) EXPECT_EQ(line, std::string(80, ' '));
}

TEST(Program, RecordMarkerStandsOnceInTheConfiguratorsRange) {
  const std::string image = survey_runs::ReadFile(survey_runs::CvsuPath());
  const long at = survey_runs::MarkerOffset(image);
  ASSERT_GE(at, 29501);
  EXPECT_LE(at, 54994);
  EXPECT_EQ(image.substr(at + 5, 31), "11030115041413150400141411MARKB");
}

// New digits in a copy: map yellow on blue, hint line blue on red, no wait.
TEST(Program, RewrittenRecordGivesNewColoursAndNoWait) {
  TempDir t, bin;
  survey_runs::WorkedExample(t);
  const std::string copy = survey_runs::PatchedCopy(bin.path(), "14040115041413150400141400");
  const auto r = survey_runs::Run(t.path(), "Snap Esc", {}, {}, copy);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 2u);
  const std::string& snap = r.snaps[0];
  EXPECT_NE(SnapText(snap)[0].find("CAIRNVIEW"), std::string::npos) << "waited for Enter";
  EXPECT_EQ(SnapAttr(snap, 12, 7), 0x1E);
  EXPECT_EQ(SnapAttr(snap, 5, 25), 0x41);
}

// A text colour above 15 in the record blinks in its low four bits: 27 on
// blue gives 9Bh on the map.
TEST(Program, TextColourAboveFifteenBlinks) {
  TempDir t, bin;
  survey_runs::WorkedExample(t);
  const std::string copy = survey_runs::PatchedCopy(bin.path(), "27030115041413150400141400");
  const auto r = survey_runs::Run(t.path(), "Snap Esc", {}, {}, copy);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(SnapAttr(r.snaps.at(0), 12, 7), 0x9B);
}

TEST(Program, IllegalColourSetStopsWithExitCodeZero) {
  TempDir t, bin;
  survey_runs::WorkedExample(t);
  const std::string copy = survey_runs::PatchedCopy(bin.path(), "110301150414131504001414A1");
  const auto r = survey_runs::Run(t.path(), "", {}, {}, copy);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 1u);
  const std::string& snap = r.snaps[0];
  EXPECT_NE(SnapText(snap)[1].find("Reading :"), std::string::npos);
  // At the cursor the title screen leaves, in the panel below " Reading :".
  std::string message;
  for (int col = 36; col < 52; ++col) message += testing_support::SnapChar(snap, col, 4);
  EXPECT_EQ(message, "illegal colorset");
}

// More than 200 directories: the scan's and start-up's messages, one key,
// and a map of the first 200 rows.
TEST(Program, TwoHundredDirectoriesGiveAPartialMap) {
  TempDir t;
  for (int i = 0; i < 205; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%03d", i);
    t.Dir(name);
  }
  const auto r = survey_runs::Run(t.path(), "Snap x Enter End Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(SnapText(r.snaps[0])[24].substr(0, 56),
            "Too many files - not all will be considered - hit ENTER ");
  EXPECT_TRUE(MatchesGolden(r.snaps[0], "survey_toomany_title"));
  EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps[1]), "survey_toomany_map"));
  EXPECT_NE(SnapText(r.snaps[1])[21].find("D198"), std::string::npos);
}

// Directories the user may not list, on a real drive and as a user without
// privileges: marked " (!)", counted on the hint line after the scan, which
// waits for a key; the rest of the map is complete.
TEST(Program, UnreadableDirectoriesAreMarkedAndCounted) {
  if (!survey_runs::CanRunUnprivileged()) GTEST_SKIP() << "no way to run without privileges";
  TempDir t;
  chmod(t.path().c_str(), 0755);
  t.Dir("LOCKED/INNER");
  t.Dir("NOLIST");
  t.File("OPEN/A.TXT", 3);
  chmod((t.path() + "/LOCKED").c_str(), 0);
  chmod((t.path() + "/NOLIST").c_str(), 0311);  // may be entered, not listed
  const auto r = survey_runs::RunUnprivileged(t.path(), "Snap x Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(SnapText(r.snaps[0])[24].substr(0, 44), "2 directories could not be read - hit ENTER ");
  const auto map = SnapText(r.snaps[1]);
  EXPECT_NE(map[6].find("LOCKED (!)"), std::string::npos) << map[6];
  EXPECT_NE(map[7].find("NOLIST (!)"), std::string::npos) << map[7];
  EXPECT_NE(map[8].find("OPEN   "), std::string::npos) << map[8];
  EXPECT_EQ(map[8].find("(!)"), std::string::npos) << map[8];
  EXPECT_EQ(map[9].find("INNER"), std::string::npos) << map[9];
}

// A start directory that cannot be listed at all, deleted or unreadable,
// ends the program with exit code 1 and a message, never with the map of an
// empty drive.
TEST(Program, StartDirectoryThatCannotBeListedStops) {
  TempDir t;
  chmod(t.path().c_str(), 0755);
  t.Dir("GONE");
  const std::string script = "cd \"$1\" && rmdir \"$1\" && exec \"$2\"";
  const auto deleted =
      survey_runs::Run(t.path(), "Enter Snap Esc",
                       {"-c", script, "sh", t.path() + "/GONE", survey_runs::CvsuPath()}, {},
                       "/bin/sh");
  std::vector<testing_support::HeadlessResult> runs = {deleted};
  if (survey_runs::CanRunUnprivileged()) {
    t.Dir("SHUT");
    chmod((t.path() + "/SHUT").c_str(), 0311);
    runs.push_back(survey_runs::RunUnprivileged(t.path() + "/SHUT", "Enter Snap Esc"));
  }
  for (const auto& r : runs) {
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    EXPECT_EQ(r.errors.rfind("cannot read ", 0), 0u) << r.errors;
    EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
    for (const auto& snap : r.snaps)
      EXPECT_EQ(SnapText(snap)[0].find(" Drive "), std::string::npos) << "a map was drawn";
  }
}

// A directory whose host name starts with a dot is hidden: " (H)".
TEST(Program, HiddenDirectoryIsMarked) {
  TempDir t;
  t.Dir(".cache/sub");
  t.Dir("SHOWN");
  const auto r = survey_runs::Run(t.path(), "Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto text = SnapText(r.snaps.at(0));
  EXPECT_NE(text[6].find("CACHE~1 (H)"), std::string::npos) << text[6];
  EXPECT_EQ(text[8].find("(H)"), std::string::npos) << text[8];
}

// Deep nesting: lines stop after column 12 and names are cut at 25.
TEST(Program, DeepNestingOnScreen) {
  TempDir t;
  t.Dir("LEVEL1/LEVEL2/LEVEL3/LEVEL4/LEVEL5/LEVEL6/LEVEL7/LEVEL8/LEVEL9/LEVEL10");
  const auto r = survey_runs::Run(t.path(), "Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps.at(0)), "survey_deep"));
}

// Figures too wide for their fields show in units, never cut.
TEST(Program, BigFilesAndManyFilesAreNotCut) {
  TempDir t;
  t.File("BIG/A.BIN", 3LL << 30);
  t.File("BIG/B.BIN", 2LL << 30);
  for (int i = 0; i < 10000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "MANY/F%05d", i);
    t.File(name);
  }
  const auto r = survey_runs::Run(t.path(), "Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto text = SnapText(r.snaps.at(0));
  auto aligned = [](const std::string& s, size_t width) {
    return std::string(width - std::min(width, s.size()), ' ') + s;
  };
  // After the name, the rest of the 25-character name field, then the bytes.
  ASSERT_NE(text[6].find("BIG"), std::string::npos);
  EXPECT_EQ(text[6].substr(text[6].find("BIG") + 22, 10),
            aligned(su::FitNumber(5LL << 30, 10, true), 10)) << text[6];
  ASSERT_NE(text[7].find("MANY"), std::string::npos);
  EXPECT_EQ(text[7].substr(text[7].find("MANY") + 34, 4),
            aligned(su::FitNumber(10000, 4, false), 4)) << text[7];
}

}  // namespace
