// The delete dialog with the trash and the deletion journal: what it says,
// one journal line for each file removed, a journal that cannot be opened
// or written, a file system without a trash, and a file swapped before Y.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "windows_support.h"

namespace {

using details_runs::Cells;
using details_runs::Exists;
using details_runs::RunOptions;
using details_runs::Survey;
using testing_support::TempDir;

// From the map to the files window of the .TXT files of SUB (A.TXT, B.TXT).
constexpr char kToTxtFiles[] = "Enter Down Enter Enter ";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, sep)) out.push_back(part);
  return out;
}

// A drive with SUB\A.TXT and SUB\B.TXT, and apart from it (outside the
// drive) the places of the trash and the journal.
struct Drive {
  TempDir drive, side;
  std::string sub = drive.path() + "/SUB";
  Drive() {
    drive.File("SUB/A.TXT", 100);
    drive.File("SUB/B.TXT", 200);
  }
  RunOptions Options(bool toTrash) const {
    RunOptions o;
    o.deletion = {toTrash, side.path() + "/data", true, side.path() + "/state/cvsu/deleted.log"};
    return o;
  }
  std::string Journal() const { return ReadAll(side.path() + "/state/cvsu/deleted.log"); }
  std::string Trashed(const std::string& name) const {
    return side.path() + "/data/Trash/files/" + name;
  }
};

// Each file deleted or moved appends exactly one line: time, kind, size,
// host path and, for a move, the place in the trash.
TEST(DeletionJournal, EachRemovalAppendsOneLine) {
  for (const bool toTrash : {false, true}) {
    SCOPED_TRACE(toTrash ? "trash" : "delete");
    Drive d;
    const auto removed = Survey(
        d.drive, std::string(kToTxtFiles) + "Del Snap Y Enter Del Y Esc Esc", d.Options(toTrash));
    ASSERT_GE(removed.snaps.size(), 1u) << removed.errors;
    EXPECT_EQ(Cells(removed.snaps[0], 3, 16, 35),
              toTrash ? "About to move to trash C:\\SUB\\A.TXT" : "About to delete C:\\SUB\\A.TXT       ");
    const auto lines = Split(d.Journal(), '\n');
    ASSERT_EQ(lines.size(), 2u) << d.Journal();
    const std::string names[] = {"A.TXT", "B.TXT"}, sizes[] = {"100", "200"};
    for (size_t i = 0; i < 2; ++i) {
      const auto f = Split(lines[i], '\t');
      ASSERT_EQ(f.size(), toTrash ? 5u : 4u) << lines[i];
      const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
      EXPECT_TRUE(std::regex_match(f[0], time)) << f[0];
      EXPECT_EQ(f[1], toTrash ? "trashed" : "deleted");
      EXPECT_EQ(f[2], sizes[i]);
      EXPECT_EQ(f[3], d.sub + "/" + names[i]);
      if (toTrash) {
        EXPECT_EQ(f[4], d.Trashed(names[i]));
      }
      EXPECT_FALSE(Exists(d.sub + "/" + names[i]));
      EXPECT_EQ(Exists(d.Trashed(names[i])), toTrash);
    }
    EXPECT_NE(removed.errors.find(toTrash ? "cvsu: moved to trash " + d.sub + "/A.TXT (100 bytes)\n"
                                          : "cvsu: deleted " + d.sub + "/A.TXT (100 bytes)\n"),
              std::string::npos)
        << removed.errors;
  }
}

// The built program: --trash wins over CVSU_DELETE, CVSU_DELETE=trash
// alone moves, CVSU_JOURNAL=off keeps no journal, and the journal goes
// below XDG_STATE_HOME.
TEST(DeletionSettings, TheBuiltProgramFollowsOptionAndSettings) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool trashed, journal;
  };
  const Case cases[] = {
      {{"--trash"}, {{"CVSU_DELETE", "delete"}}, true, true},
      {{}, {{"CVSU_DELETE", "trash"}, {"CVSU_JOURNAL", "off"}}, true, false},
      {{}, {{"CVSU_JOURNAL", "on"}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? c.env.begin()->second : c.args[0]);
    Drive d;
    d.drive.File("GONE.TXT", 5);
    auto env = c.env;
    env["XDG_DATA_HOME"] = d.side.path() + "/data";
    env["XDG_STATE_HOME"] = d.side.path() + "/state";
    const auto r = survey_runs::Run(d.drive.path(), "Enter Enter Enter Del y Esc Esc", c.args, env);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_FALSE(Exists(d.drive.path() + "/GONE.TXT"));
    EXPECT_EQ(Exists(d.Trashed("GONE.TXT")), c.trashed);
    const auto lines = Split(d.Journal(), '\n');
    EXPECT_EQ(lines.size(), c.journal ? 1u : 0u);
    if (c.journal && !lines.empty()) {
      EXPECT_NE(lines[0].find(c.trashed ? "\ttrashed\t5\t" : "\tdeleted\t5\t"), std::string::npos);
    }
  }
}

// The confirmed file swapped for a link to a file outside the drive, or
// for a directory, between the question and Y: nothing goes into any trash
// and nothing outside the drive is touched.
TEST(DeleteToTrash, FileSwappedBeforeYesMovesNothing) {
  for (const bool toDirectory : {false, true}) {
    SCOPED_TRACE(toDirectory ? "directory" : "link");
    Drive d;
    TempDir outside;
    outside.File("secret.txt", 5);
    const std::string file = d.sub + "/A.TXT", secret = outside.path() + "/secret.txt";
    RunOptions o = d.Options(true);
    o.beforeKey = [&](uint16_t word) {
      if (word != pc::key::ForChar('Y')) return;
      unlink(file.c_str());
      if (toDirectory) mkdir(file.c_str(), 0755);
      else (void)!symlink(secret.c_str(), file.c_str());
    };
    const auto r = Survey(d.drive, std::string(kToTxtFiles) + "Del Y Snap Enter Esc Esc", o);
    ASSERT_GE(r.snaps.size(), 1u) << r.errors;
    EXPECT_EQ(Cells(r.snaps[0], 5, 16, 24), "Hit enter to continue...");
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(toDirectory ? S_ISDIR(st.st_mode) : S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5);
    EXPECT_FALSE(Exists(d.Trashed("A.TXT")));
    EXPECT_EQ(d.Journal(), "");
    EXPECT_EQ(r.errors, "cvsu: not moved to trash " + file + ": access denied\n");
  }
}

// A journal that cannot be opened stops the removal: the hint line says so
// and the file stays.
TEST(DeletionJournal, UnopenedJournalRemovesNothing) {
  for (const bool toTrash : {false, true}) {
    SCOPED_TRACE(toTrash ? "trash" : "delete");
    Drive d;
    d.side.File("blocked", 1);
    RunOptions o = d.Options(toTrash);
    o.deletion.journal = d.side.path() + "/blocked/cvsu/deleted.log";
    const auto r = Survey(d.drive, std::string(kToTxtFiles) + "Del Y Snap x Esc Esc", o);
    ASSERT_GE(r.snaps.size(), 1u) << r.errors;
    EXPECT_EQ(Cells(r.snaps[0], 25, 1, 71),
              toTrash ? " The deletion journal cannot be opened - nothing moved - hit any key   "
                      : " The deletion journal cannot be opened - nothing deleted - hit any key ");
    EXPECT_TRUE(Exists(d.sub + "/A.TXT"));
    EXPECT_FALSE(Exists(d.Trashed("A.TXT")));
    EXPECT_EQ(r.errors, std::string("cvsu: ") + (toTrash ? "not moved to trash " : "not deleted ") +
                            d.sub + "/A.TXT: the journal " + o.deletion.journal +
                            " cannot be opened: Not a directory\n");
  }
}

// A tmpfs on a fresh directory (made inside dir, or dir itself), unmounted
// when it goes; ok is false where the tests may not mount.
struct Tmpfs {
  std::string at;
  bool ok;
  Tmpfs(const std::string& dir, const char* options)
      : at(dir), ok(mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0) {}
  ~Tmpfs() {
    if (ok) umount2(at.c_str(), MNT_DETACH);
  }
};

// A file system whose trash cannot be used: the dialog says the file was
// not moved, and it stays, with no journal line.
TEST(DeleteToTrash, NoTrashOnItsDiskMovesNothing) {
  TempDir drive;
  Tmpfs own(drive.path(), "size=1m");
  if (!own.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  drive.File("SUB/A.TXT", 100);
  drive.File(".Trash-" + std::to_string(geteuid()), 0);  // in the place of its trash
  Drive d;  // only for its side: the home trash and the journal on another file system
  const auto r =
      Survey(drive, std::string(kToTxtFiles) + "Del Y Snap Enter Esc Esc", d.Options(true));
  ASSERT_GE(r.snaps.size(), 1u) << r.errors;
  EXPECT_EQ(Cells(r.snaps[0], 4, 16, 49), "C:\\SUB\\A.TXT has no trash on its disk - NOT MOVED");
  EXPECT_EQ(Cells(r.snaps[0], 5, 16, 24), "Hit enter to continue...");
  EXPECT_TRUE(Exists(drive.path() + "/SUB/A.TXT"));
  EXPECT_EQ(d.Journal(), "");
  EXPECT_EQ(r.errors, "cvsu: not moved to trash " + drive.path() +
                          "/SUB/A.TXT: no trash on its file system\n");
}

// A journal on a full disk: the file is gone, and the hint line says the
// journal could not record it.
TEST(DeletionJournal, FullJournalDiskIsTold) {
  Drive d;
  d.side.Dir("state");
  Tmpfs full(d.side.path() + "/state", "size=64k");
  if (!full.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  d.side.Dir("state/cvsu");
  d.side.File("state/cvsu/deleted.log", 0);
  {
    std::ofstream fill(d.side.path() + "/state/fill", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill.write(block.data(), block.size());
  }
  const auto r =
      Survey(d.drive, std::string(kToTxtFiles) + "Del Y Snap x Esc Esc", d.Options(true));
  ASSERT_GE(r.snaps.size(), 1u) << r.errors;
  EXPECT_EQ(Cells(r.snaps[0], 5, 16, 27), "C:\\SUB\\A.TXT Moved to trash");
  EXPECT_EQ(Cells(r.snaps[0], 25, 1, 66),
            " Moved to trash, but the journal could not record it - hit any key");
  EXPECT_FALSE(Exists(d.sub + "/A.TXT"));
  EXPECT_TRUE(Exists(d.Trashed("A.TXT")));
  EXPECT_NE(r.errors.find("did not record " + d.sub + "/A.TXT: No space left on device"),
            std::string::npos)
      << r.errors;
}

}  // namespace
