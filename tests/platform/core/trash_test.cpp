// The move into the desktop trash: the home trash, the trash of a file
// system's top directory chosen by its checks, names already taken,
// refusals, and another program (trash-cli) listing and restoring what was
// moved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

#include "dos_test_tree.h"
#include "shell_output.h"
#include "platform/core/trash.h"

namespace {

using dostest::ReadHost;
using dostest::TempTree;
using pc::DosFileSystem;
namespace doserr = pc::doserr;

// A tmpfs on a fresh directory, unmounted when it goes; ok is false where
// the tests may not mount.
struct Tmpfs {
  TempTree dir;
  bool ok = mount("tmpfs", dir.Root().c_str(), "tmpfs", 0, "size=1m") == 0;
  ~Tmpfs() {
    if (ok) umount2(dir.Root().c_str(), MNT_DETACH);
  }
  std::string Path(const std::string& rel) const { return dir.Path(rel); }
};

// What an info file says, when it is one.
struct Info {
  bool ok = false;
  std::string path, date;
};

Info ReadInfo(const std::string& file) {
  std::istringstream in(ReadHost(file));
  std::string line;
  Info info;
  if (!std::getline(in, line) || line != "[Trash Info]") return info;
  while (std::getline(in, line)) {
    if (line.rfind("Path=", 0) == 0) info.path = line.substr(5);
    if (line.rfind("DeletionDate=", 0) == 0) info.date = line.substr(13);
  }
  info.ok = !info.path.empty() &&
            std::regex_match(info.date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"));
  return info;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string Output(const std::string& command) { return testing_support::ShellOutput(command).out; }

TEST(TrashText, PathsAreEncodedButForUnreservedCharactersAndSlashes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"/home/ann/Report-2_v1.0~", "/home/ann/Report-2_v1.0~"},
      {"/a b/%/x", "/a%20b/%25/x"},
      {"/tab\there/line\nend", "/tab%09here/line%0Aend"},
      {"/caf\xc3\xa9/\x01\xff", "/caf%C3%A9/%01%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::PercentEncodedPath(c.in), c.out) << c.in;
}

// A file is moved with its info file, the first free name is taken when
// its own is in use (by an info file, or by a file left without one), and
// the trash's directories are made private.
TEST(Trash, HomeTrashTakesTheFileUnderAFreeName) {
  TempTree t;
  t.Dir("drive");
  t.File("drive/a b.txt", "first");
  t.File("drive/keep.txt", "kept");
  const std::string home = t.Path("data");
  DosFileSystem dos(t.Path("drive"), "");
  std::string at;
  ASSERT_EQ(dos.MoveToTrash("C:\\AB~1.TXT", home, at), doserr::Ok);
  EXPECT_EQ(at, home + "/Trash/files/a b.txt");
  EXPECT_EQ(ReadHost(at), "first");
  EXPECT_FALSE(t.Exists("drive/a b.txt"));
  const Info info = ReadInfo(home + "/Trash/info/a b.txt.trashinfo");
  EXPECT_TRUE(info.ok);
  EXPECT_EQ(info.path, pc::PercentEncodedPath(t.Path("drive/a b.txt")));
  for (const char* dir : {"/Trash", "/Trash/files", "/Trash/info"})
    EXPECT_EQ(ModeOf(home + dir) & 07777, 0700u) << dir;
  // Taken: a.b.txt by the info file of the first, keep.txt by a file alone.
  t.File("drive/a b.txt", "second");
  t.File("data/Trash/files/keep.txt", "orphan");
  DosFileSystem again(t.Path("drive"), "");
  ASSERT_EQ(again.MoveToTrash("C:\\AB~1.TXT", home, at), doserr::Ok);
  EXPECT_EQ(at, home + "/Trash/files/a b.txt.2");
  ASSERT_EQ(again.MoveToTrash("C:\\KEEP.TXT", home, at), doserr::Ok);
  EXPECT_EQ(at, home + "/Trash/files/keep.txt.2");
  EXPECT_EQ(ReadHost(home + "/Trash/files/keep.txt"), "orphan");
  EXPECT_FALSE(t.Exists("data/Trash/info/keep.txt.trashinfo"));
  EXPECT_TRUE(ReadInfo(home + "/Trash/info/keep.txt.2.trashinfo").ok);
}

// Only a writable regular file goes: nothing else is moved or touched.
TEST(Trash, RefusesWhatIsNoWritableRegularFile) {
  TempTree outside;
  outside.File("target.txt", "outside");
  TempTree t;
  t.Dir("drive");
  t.Dir("drive/sub");
  t.File("drive/ro.txt", "ro", 0444);
  t.Link(outside.Path("target.txt"), "drive/link.txt");
  mkfifo(t.Path("drive/fifo").c_str(), 0644);
  DosFileSystem dos(t.Path("drive"), "");
  const struct {
    const char* path;
    uint16_t err;
  } cases[] = {{"C:\\RO.TXT", 5}, {"C:\\SUB", 5}, {"C:\\LINK.TXT", 5}, {"C:\\FIFO", 5},
               {"C:\\NONE.TXT", 2}, {"C:\\NONE\\A.TXT", 3}};
  for (const auto& c : cases) {
    std::string at;
    EXPECT_EQ(dos.MoveToTrash(c.path, t.Path("data"), at), c.err) << c.path;
  }
  for (const char* rel : {"drive/ro.txt", "drive/sub", "drive/link.txt", "drive/fifo"})
    EXPECT_TRUE(t.Exists(rel)) << rel;
  EXPECT_EQ(ReadHost(outside.Path("target.txt")), "outside");
  EXPECT_FALSE(t.Exists("data/Trash/files/ro.txt"));
}

// The entry checked is the one moved: a file put in its place after the
// check (here, before the trash is even looked for) stays where it is.
TEST(Trash, FileReplacedAfterItsCheckStays) {
  TempTree t;
  t.Dir("drive");
  t.File("drive/a.txt", "checked");
  struct stat st;
  ASSERT_EQ(lstat(t.Path("drive/a.txt").c_str(), &st), 0);
  t.File("drive/b.txt", "other");
  ASSERT_EQ(rename(t.Path("drive/b.txt").c_str(), t.Path("drive/a.txt").c_str()), 0);
  const int dir = open(t.Path("drive").c_str(), O_RDONLY | O_DIRECTORY);
  const pc::TrashRequest request{dir, "a.txt", t.Path("drive/a.txt"),
                                 static_cast<uint64_t>(st.st_dev),
                                 static_cast<uint64_t>(st.st_ino), t.Path("data")};
  std::string at;
  EXPECT_EQ(pc::MoveIntoTrash(request, at), EACCES);
  close(dir);
  EXPECT_EQ(ReadHost(t.Path("drive/a.txt")), "other");
  EXPECT_FALSE(t.Exists("data/Trash/info/a.txt.trashinfo"));
}

// On a file system of its own: a home trash that fails a check (a link on
// its way, another owner, another mount) is passed over for the top
// directory's trash, .Trash/UID only when .Trash is a real directory with
// the sticky bit, else .Trash-UID; with neither usable nothing moves.  The
// info file of a top directory's trash holds the path relative to it.
TEST(Trash, TrashOfTheFileSystemIsChosenByItsChecks) {
  const std::string uid = std::to_string(geteuid());
  struct Case {
    const char* what;
    std::function<void(const Tmpfs&)> prepare;
    std::string dataHome;  // below the tmpfs; empty: outside it
    std::string trash;     // where the file goes, below the tmpfs; empty: nowhere
  };
  const Case cases[] = {
      {"home trash on the same mount", [](const Tmpfs&) {}, "data", "data/Trash"},
      {"home trash a link", [](const Tmpfs& f) {
         f.dir.Dir("data");
         f.dir.Dir("elsewhere");
         f.dir.Link(f.Path("elsewhere"), "data/Trash");
       }, "data", ".Trash-" + uid},
      {"a link on the way to the home trash", [](const Tmpfs& f) {
         f.dir.Dir("real");
         f.dir.Link(f.Path("real"), "data");
       }, "data", ".Trash-" + uid},
      {"home trash of another owner", [](const Tmpfs& f) {
         f.dir.Dir("data");
         f.dir.Dir("data/Trash");
         (void)!chown(f.Path("data/Trash").c_str(), 65534, 65534);
       }, "data", ".Trash-" + uid},
      {"no .Trash", [](const Tmpfs&) {}, "", ".Trash-" + uid},
      {"sticky .Trash", [](const Tmpfs& f) {
         f.dir.Dir(".Trash");
         chmod(f.Path(".Trash").c_str(), 01777);
       }, "", ".Trash/" + uid},
      {".Trash without the sticky bit", [](const Tmpfs& f) {
         f.dir.Dir(".Trash");
         chmod(f.Path(".Trash").c_str(), 0777);
       }, "", ".Trash-" + uid},
      {".Trash a link to a sticky directory", [](const Tmpfs& f) {
         f.dir.Dir("shared");
         chmod(f.Path("shared").c_str(), 01777);
         f.dir.Link(f.Path("shared"), ".Trash");
       }, "", ".Trash-" + uid},
      {"no usable trash", [uid](const Tmpfs& f) { f.dir.File(".Trash-" + uid, ""); }, "", ""},
  };
  TempTree home;  // outside the tmpfs
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tmpfs f;
    if (!f.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
    f.dir.Dir("drive");
    f.dir.File("drive/gone.txt", "data");
    c.prepare(f);
    DosFileSystem dos(f.Path("drive"), "");
    std::string at;
    const uint16_t err =
        dos.MoveToTrash("C:\\GONE.TXT", c.dataHome.empty() ? home.Root() : f.Path(c.dataHome), at);
    if (c.trash.empty()) {
      EXPECT_EQ(err, doserr::NotSameDevice);
      EXPECT_EQ(ReadHost(f.Path("drive/gone.txt")), "data");
    } else {
      ASSERT_EQ(err, doserr::Ok);
      EXPECT_EQ(at, f.Path(c.trash + "/files/gone.txt"));
      EXPECT_EQ(ReadHost(at), "data");
      const Info info = ReadInfo(f.Path(c.trash + "/info/gone.txt.trashinfo"));
      EXPECT_TRUE(info.ok);
      EXPECT_EQ(info.path, c.trash == "data/Trash" ? f.Path("drive/gone.txt") : "drive/gone.txt");
    }
    EXPECT_FALSE(home.Exists("Trash"));
    for (const std::string& rel :
         {std::string("elsewhere/files"), std::string("real/Trash"), "shared/" + uid})
      EXPECT_FALSE(f.dir.Exists(rel)) << rel;
  }
}

// trash-cli, as a user would run it, lists a file moved to the home trash
// or to a file system's own trash and puts it back with its content.
TEST(Trash, TrashCliListsAndRestoresWhatWasMoved) {
  ASSERT_EQ(std::system("command -v trash-list trash-restore >/dev/null 2>&1"), 0)
      << "trash-cli is not installed: run scripts/setup.sh";
  for (const bool ownFileSystem : {false, true}) {
    SCOPED_TRACE(ownFileSystem ? "file system's trash" : "home trash");
    TempTree home;
    const auto f = ownFileSystem ? std::make_unique<Tmpfs>() : nullptr;
    if (f && !f->ok) GTEST_SKIP() << "cannot mount a tmpfs here";
    const TempTree& t = f ? f->dir : home;
    t.Dir("drive");
    t.File("drive/report 1.txt", "contents");
    DosFileSystem dos(t.Path("drive"), "");
    std::string at;
    ASSERT_EQ(dos.MoveToTrash("C:\\REPORT~1.TXT", home.Path("data"), at), doserr::Ok);
    const std::string env = "XDG_DATA_HOME='" + home.Path("data") + "' ";
    const std::string listed = Output(env + "trash-list 2>&1");
    EXPECT_NE(listed.find(" " + t.Path("drive/report 1.txt") + "\n"), std::string::npos) << listed;
    Output("cd '" + t.Path("drive") + "' && echo 0 | " + env + "trash-restore >/dev/null 2>&1");
    EXPECT_EQ(ReadHost(t.Path("drive/report 1.txt")), "contents");
    EXPECT_EQ(ModeOf(at), 0u) << "still in the trash";
  }
}

}  // namespace
