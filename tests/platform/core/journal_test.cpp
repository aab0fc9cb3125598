// The deletion journal: its lines, its file, and the deletion settings
// read from the environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "dos_test_tree.h"
#include "platform/core/environment.h"
#include "platform/core/journal.h"

namespace {

using dostest::ReadHost;
using dostest::TempTree;

// Sets an environment variable (unset for null) for the scope, and back.
class EnvVar {
 public:
  // Saves the current value, so the destructor can put back both a value and its absence.
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    Set(value);
  }
  ~EnvVar() { Set(had_ ? old_.c_str() : nullptr); }

 private:
  void Set(const char* value) {
    if (value) setenv(name_, value, 1);
    else unsetenv(name_);
    // Rereads TZ so that local-time conversions in the test see the new zone at once.
    tzset();
  }
  // Not copied, so the name must outlive the object; every use here passes a string literal.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(Journal, LinesCarryLocalTimeWithOffsetKindSizeAndEncodedPaths) {
  const struct {
    const char* tz;
    pc::JournalEntry entry;
    std::string line;
  } cases[] = {
      {"UTC0", {false, 100, "/d/a b.txt", ""},
       "1970-01-01T00:00:00+00:00\tdeleted\t100\t/d/a%20b.txt\n"},
      {"XXX-1", {true, 0, "/d/t\tab", "/h/Trash/files/t\tab"},
       "1970-01-01T01:00:00+01:00\ttrashed\t0\t/d/t%09ab\t/h/Trash/files/t%09ab\n"},
      {"XXX+5:30", {false, 9999999999LL, "/x", ""},
       "1969-12-31T18:30:00-05:30\tdeleted\t9999999999\t/x\n"},
  };
  for (const auto& c : cases) {
    EnvVar tz("TZ", c.tz);
    // Time 0 is the epoch, which the lines above show in each zone.
    EXPECT_EQ(pc::JournalLine(c.entry, 0), c.line) << c.tz;
  }
}

// Missing directories are made private; a link or a directory in the
// journal's place, or a relative path, is refused.
TEST(Journal, OpensOnlyARegularFileAndMakesItsDirectoriesPrivate) {
  TempTree t;
  std::string error;
  const std::string path = t.Path("state/cvsu/deleted.log");
  // Opening creates the missing state/cvsu directories.
  int fd = pc::OpenJournal(path, error);
  ASSERT_GE(fd, 0) << error;
  ASSERT_TRUE(pc::AppendToJournal(fd, "one\n", error)) << error;
  // A second open appends rather than truncates, so both lines remain.
  fd = pc::OpenJournal(path, error);
  ASSERT_TRUE(pc::AppendToJournal(fd, "two\n", error)) << error;
  EXPECT_EQ(ReadHost(path), "one\ntwo\n");
  struct stat st;
  // The directories it created have mode 0700 and the journal file has mode 0600.
  for (const char* rel : {"state", "state/cvsu"}) {
    ASSERT_EQ(stat(t.Path(rel).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << rel;
  }
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  t.File("victim", "safe");
  t.Link(t.Path("victim"), "link.log");
  t.Dir("dir.log");
  // A symlink, a directory and a relative path are each refused with a message, and the link's
  // target is left untouched.
  for (const std::string& bad : {t.Path("link.log"), t.Path("dir.log"), std::string("rel.log")}) {
    error.clear();
    EXPECT_LT(pc::OpenJournal(bad, error), 0) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(ReadHost(t.Path("victim")), "safe");
}

TEST(Journal, SettingsFromTheEnvironment) {
  const struct {
    const char *del, *journal, *xdgState, *xdgData, *home;
    bool ok, toTrash, keep;
    std::string journalPath, dataHome;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "/home/ann", true, false, true,
       "/home/ann/.local/state/cvsu/deleted.log", "/home/ann/.local/share"},
      {"delete", "on", "/s", "/d", "/home/ann", true, false, true, "/s/cvsu/deleted.log", "/d"},
      {"trash", "off", "rel", "rel", "/home/ann", true, true, false,
       "/home/ann/.local/state/cvsu/deleted.log", "/home/ann/.local/share"},
      {"", "", nullptr, nullptr, nullptr, true, false, true, "", ""},
      {"Trash", nullptr, nullptr, nullptr, "/h", false, false, false, "", ""},
      {nullptr, "no", nullptr, nullptr, "/h", false, false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.del ? c.del : "-") + " " + (c.journal ? c.journal : "-"));
    // The variables are set anew for each case and restored at the end of the iteration.
    EnvVar a("CVSU_DELETE", c.del), b("CVSU_JOURNAL", c.journal), s("XDG_STATE_HOME", c.xdgState),
        d("XDG_DATA_HOME", c.xdgData), h("HOME", c.home);
    pc::DeletionSettings out;
    std::string error;
    ASSERT_EQ(pc::DeletionFromEnvironment(out, error), c.ok) << error;
    if (!c.ok) {
      // Every failure here comes from an unrecognised value.
      EXPECT_NE(error.find("unknown value"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(out.toTrash, c.toTrash);
    EXPECT_EQ(out.keepJournal, c.keep);
    EXPECT_EQ(out.journal, c.journalPath);
    EXPECT_EQ(out.dataHome, c.dataHome);
  }
}

}  // namespace
