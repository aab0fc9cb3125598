// A new user's first session with both programs, in a real terminal (tmux
// at 80x25): the title screen, the map, the extension and files windows
// with their sorts, the viewer, a refused and a confirmed delete, help, the
// summary, the duplicates and their file, the pie chart, then the colour
// configurator on a copy of cvsu and that copy in its new colours.  Every
// screen is compared, text and colours, with a golden capture.
//
// The drive is a 1.44 MB RAM disk in a mount namespace of the shell's own,
// so that its totals, and with them the screens and the summary file, are
// the same on every machine.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "headless_harness.h"
#include "survey_runs.h"
#include "tmux_session.h"

namespace {

using survey_runs::ReadFile;
using testing_support::TempDir;
using testing_support::TmuxSession;

const std::string kBuild = CVSU_BINARY_DIR;
const std::string kGoldenDir = std::string(CVSU_SOURCE_DIR) + "/tests/golden/";

// The capture without the blank lines tmux leaves below the last one.
std::string Normalised(std::string capture) {
  while (capture.size() >= 2 && capture.substr(capture.size() - 2) == "\n\n") capture.pop_back();
  return capture;
}

// The first line where two captures differ, both shown with ESC as "\e".
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) return "no difference";
    if (la != lb || moreA != moreB) {
      auto shown = [](std::string s) {
        for (size_t i; (i = s.find('\033')) != std::string::npos;) s.replace(i, 1, "\\e");
        return s;
      };
      return "line " + std::to_string(n) + "\n want: " + shown(moreA ? la : "(none)") +
             "\n  got: " + shown(moreB ? lb : "(none)");
    }
  }
}

// Compares a file the program wrote with tests/golden/tour_<name>;
// UPDATE_GOLDEN=1 rewrites the golden file.  The screen can be back before
// the program has written the file, so the file is waited for (up to 10 s)
// until it holds what the golden file holds.
::testing::AssertionResult SameAsGolden(const std::string& written, const std::string& name) {
  const std::string path = kGoldenDir + "tour_" + name, want = ReadFile(path);
  std::string got = ReadFile(written);
  for (int i = 0; i < 100 && (got.empty() || got != want); ++i) {
    usleep(100 * 1000);
    got = ReadFile(written);
  }
  if (got.empty()) return ::testing::AssertionFailure() << written << " is missing or empty";
  if (testing_support::UpdatingGoldens()) std::ofstream(path, std::ios::binary) << got;
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << written << " differs from " << path << ":\n" << got;
}

// The user's terminal: a shell in tmux whose drive is mounted in a
// namespace of its own; the test reaches the drive through /proc.
class Tour {
 public:
  Tour() : t("tour") {}

  // Starts the shell with bin first on PATH, the drive mounted at
  // drive.path() and filled with a copy of fixture; false without a
  // namespace.
  bool Start(const TempDir& fixture) {
    std::ofstream(ctl.path() + "/start") << "mount -t tmpfs -o size=1440k,mode=0755 tmpfs '"
                                         << drive.path() << "' || exit\ncp -a '" << fixture.path()
                                         << "/.' '" << drive.path() << "'\ncd '" << drive.path()
                                         << "'\necho $$ > '" << ctl.path() << "/pid'\n"
                                         << "PS1='$ ' exec bash --norc --noprofile\n";
    t.Start(ctl.path(), "env PATH=" + bin.path() +
                            ":/usr/bin:/bin TERM=screen-256color CVSU_CLOCK=\"1991-05-23 21:05\" "
                            "unshare -rm bash " + ctl.path() + "/start");
    std::string pid;
    for (int i = 0; i < 200 && (pid.empty() || pid.back() != '\n'); ++i) {
      usleep(25000);
      pid = ReadFile(ctl.path() + "/pid");
    }
    if (pid.empty()) return false;
    root = "/proc/" + std::to_string(std::atoi(pid.c_str())) + "/root" + drive.path();
    return t.WaitFor("$");
  }

  // Waits until the pane shows the golden capture of this name (text and
  // colours); UPDATE_GOLDEN=1 instead waits for marker and a settled pane
  // and rewrites the golden file.
  ::testing::AssertionResult Shows(const std::string& name, const std::string& marker) {
    const std::string path = kGoldenDir + "tour_" + name + ".ans";
    if (testing_support::UpdatingGoldens()) {
      if (!t.WaitFor(marker))
        return ::testing::AssertionFailure() << "no " << marker << "\n" << t.last;
      std::ofstream(path, std::ios::binary) << Settled();
      return ::testing::AssertionSuccess();
    }
    const std::string want = ReadFile(path);
    if (want.empty()) return ::testing::AssertionFailure() << "no golden file " << path;
    const auto same = [&](const std::string& got) { return Normalised(got) == want; };
    if (t.WaitUntil(same, true)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << FirstDifference(want, Normalised(t.last))
                                         << "\n(UPDATE_GOLDEN=1 rewrites it)\n" << t.Screen();
  }

  // The pane once it has stopped changing, with program in it.
  std::string Settled() { return Normalised(t.Settled(program)); }

  std::string program = "cvsu";  // the program the pane is expected to run
  TempDir drive, bin, ctl;
  TmuxSession t;     // declared last: the shell ends before its directories go
  std::string root;  // the mounted drive as the test sees it
};

// The first session's tree: duplicates, several extensions, a read-only
// file, and more directories than the map shows at once.
void FirstSessionTree(const TempDir& d) {
  d.File("COMMAND.COM", 47845);
  d.File("README.TXT", 1200);
  for (int year = 1980; year < 1996; ++year) d.Dir("ARCHIVE/Y" + std::to_string(year));
  d.File("ARCHIVE/Y1990/README.TXT", 300);
  d.File("DOCS/LETTER.TXT", 3000);
  d.File("DOCS/NOTES.TXT", 500);
  d.File("DOCS/LOCKED.TXT", 700);
  d.File("DOCS/REPORT.DOC", 8000);
  d.File("DOCS/OLD.BAK", 250);
  chmod((d.path() + "/DOCS/LOCKED.TXT").c_str(), 0444);
  d.File("GAMES/TETRIS.EXE", 40000);
  d.File("GAMES/SCORES.DAT", 200);
}

// The viewer: on the terminal's alternate screen, as a pager would, shows
// the name it was given and waits for Enter; its argument goes to a file.
void WriteViewer(const std::string& bin, const std::string& record) {
  std::ofstream(bin + "/show") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n"
                               << "printf '\\033[?1049h\\033[H\\033[2J'\n"
                               << "echo \"SHOW: $(basename \"$1\")\"\nread answer\n"
                               << "printf '\\033[?1049l'\n";
  chmod((bin + "/show").c_str(), 0755);
}

// Map to extension window, its three sorts, files window and its sorts,
// the viewer, a refused and a confirmed delete; ends on the map.
void BrowseDocs(Tour& u) {
  TmuxSession& t = u.t;
  t.Keys("End");
  ASSERT_TRUE(u.Shows("map_end", "GAMES"));
  t.Keys("Up");
  t.Keys("Enter");
  ASSERT_TRUE(u.Shows("ext", "CUM. SIZE = 12,450"));
  t.Keys("F4");
  ASSERT_TRUE(u.Shows("ext_by_count", "F4=Sort by Count"));
  t.Keys("F5");
  ASSERT_TRUE(u.Shows("ext_by_size", "F5=Sort by Size"));
  t.Keys("F3");
  ASSERT_TRUE(u.Shows("ext_by_ext", "F3=Sort by EXT"));
  t.Keys("End");
  t.Keys("Enter");
  ASSERT_TRUE(u.Shows("files", "LOCKED.TXT"));
  t.Keys("F5");
  ASSERT_TRUE(u.Shows("files_by_size", "LETTER.TXT"));
  t.Keys("F3");
  ASSERT_TRUE(u.Shows("files_by_name", "LETTER.TXT"));
  t.Keys("Enter");
  ASSERT_TRUE(u.Shows("viewer", "SHOW: LETTER.TXT"));
  t.Keys("Enter");
  ASSERT_TRUE(u.Shows("ext_after_viewer", "CUM. SIZE"));
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Filename")) << t.last;
  t.Keys("Down");
  t.Keys("DC");
  ASSERT_TRUE(u.Shows("delete_locked", "Are you Sure ? Y/N"));
  t.Keys("y");
  ASSERT_TRUE(u.Shows("delete_refused", "FAILED!"));
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Filename", false)) << t.last;
  EXPECT_TRUE(std::filesystem::exists(u.root + "/DOCS/LOCKED.TXT"));
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Filename")) << t.last;
  t.Keys("DC");
  ASSERT_TRUE(t.WaitFor("Are you Sure ? Y/N")) << t.last;
  t.Keys("y");
  ASSERT_TRUE(u.Shows("deleted_fresh_counts", ".TXT   2       1,200"));
  EXPECT_FALSE(std::filesystem::exists(u.root + "/DOCS/LETTER.TXT"));
  EXPECT_TRUE(std::filesystem::exists(u.root + "/DOCS/NOTES.TXT"));
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CUM. SIZE", false)) << t.last;
}

// Help, the summary, the duplicates and their file, the pie chart and back.
void Reports(Tour& u, const std::string& map) {
  TmuxSession& t = u.t;
  t.Keys("F1");
  ASSERT_TRUE(u.Shows("help", "Hit any key to Leave HELP"));
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("Leave HELP", false)) << t.last;
  t.Keys("F2");
  ASSERT_TRUE(u.Shows("summary_saved", "ESC=Exit"));
  EXPECT_TRUE(SameAsGolden(u.root + "/dd910523.cvu", "summary.cvu"));
  t.Keys("F3");
  ASSERT_TRUE(u.Shows("duplicates", "DUPLICATES"));
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("DUPLICATES", false)) << t.last;  // written, and the list closed
  EXPECT_TRUE(SameAsGolden(u.root + "/CVSU.DUP", "duplicates.dup"));
  t.Keys("F4");
  ASSERT_TRUE(u.Shows("piechart", "\u2580"));
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW-SURVEY")) << t.last;
  EXPECT_EQ(u.Settled(), map) << "the map is not back as it was";
}

// The configurator on a copy of cvsu in dir, then that copy started on the
// drive in its new colours; ends on the shell in the drive's root.
void NewColours(Tour& u, const std::string& dir) {
  TmuxSession& t = u.t;
  std::ofstream(dir + "/cvsu", std::ios::binary) << ReadFile(kBuild + "/cvsu");
  chmod((dir + "/cvsu").c_str(), 0755);
  u.program = "cvsucol";
  t.Type("clear; cd " + dir + " && " + kBuild + "/cvsucol; cd " + u.drive.path());
  ASSERT_TRUE(u.Shows("cvsucol", "Main Screen Color Selection"));
  // Yellow on blue, help white on red, hint line on green, emphasis yellow
  // and light magenta, extension white on red, files black on brown, main
  // emphasis light magenta.
  const char* const steps[][2] = {
      {"Left Left Down Enter", "Help Screen Color Selection"},
      {"Left Down Down Down Down Enter", "Help Line Color Selection"},
      {"Down Down Enter", "First Emphasized"},
      {"Left Left Enter", "Second Emphasized"},
      {"Left Left Left Enter", "Extension (2nd)"},
      {"Left Down Down Down Down Enter", "Files (3rd)"},
      {"Up Up Enter", "Main Screen Emphasied"},
      {"Left Left Left Enter", "CVSU title screen ? Yes / No"},
  };
  for (const auto& step : steps) {
    t.Keys(step[0]);
    ASSERT_TRUE(t.WaitFor(step[1])) << t.last;
  }
  ASSERT_TRUE(u.Shows("cvsucol_question", "CVSU title screen ? Yes / No"));
  t.Keys("y");
  ASSERT_TRUE(t.WaitFor("CVSU title screen", false)) << t.last;
  u.program = "cvsu";
  t.Type("clear; " + dir + "/cvsu");
  ASSERT_TRUE(u.Shows("new_colours_title", "hit ENTER to Continue..."));
  t.Keys("Enter");
  ASSERT_TRUE(u.Shows("new_colours_map", "CAIRNVIEW-SURVEY"));
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW", false)) << t.last;
  t.Type("pwd");
  ASSERT_TRUE(t.WaitFor("\n" + u.drive.path() + "\n")) << t.last;
}

TEST(Tour, FirstSessionEndToEnd) {
  ASSERT_TRUE(TmuxSession::Installed());
  if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace";
  TempDir fixture, colour;
  FirstSessionTree(fixture);
  Tour u;
  WriteViewer(u.bin.path(), u.ctl.path() + "/argument");
  ASSERT_TRUE(u.Start(fixture)) << u.t.last;
  TmuxSession& t = u.t;
  t.Type("clear; echo TOUR-START-$((6*7))");
  ASSERT_TRUE(t.WaitFor("TOUR-START-42")) << t.last;

  t.Type(kBuild + "/cvsu");
  ASSERT_TRUE(u.Shows("title", "hit ENTER to Continue..."));
  t.Keys("Enter");
  ASSERT_TRUE(u.Shows("map", "CAIRNVIEW-SURVEY"));
  BrowseDocs(u);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ReadFile(u.ctl.path() + "/argument"), u.drive.path() + "/DOCS/LETTER.TXT");
  t.Keys("Home");
  ASSERT_TRUE(u.Shows("map_after_delete", "(ROOT)"));
  Reports(u, u.Settled());
  if (HasFatalFailure()) return;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("CAIRNVIEW", false)) << t.last;
  EXPECT_NE(t.last.find("TOUR-START-42"), std::string::npos) << "shell screen not back\n" << t.last;
  t.Type("pwd");
  ASSERT_TRUE(t.WaitFor("\n" + u.drive.path() + "\n")) << t.last;

  NewColours(u, colour.path());
}

}  // namespace
