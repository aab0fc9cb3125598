// The edges of a drive: mounts inside it (also bind mounts), the walk kept
// open between paths, deep trees, and start directories that are long,
// deleted or unreadable.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "as_nobody.h"
#include "dos_test_tree.h"
#include "platform/core/dos_impl.h"

namespace {

using dostest::Names;
using dostest::TempTree;
using pc::DosFileSystem;
namespace doserr = pc::doserr;

// Unmounts a mount point when it goes.
struct Mounted {
  std::string at;
  bool ok = false;
  Mounted(const std::string& source, const std::string& target, const char* type,
          unsigned long flags, const char* data)
      : at(target), ok(mount(source.c_str(), target.c_str(), type, flags, data) == 0) {}
  ~Mounted() {
    if (ok) umount2(at.c_str(), MNT_DETACH);
  }
};

// A bound directory and a bound file inside the drive show as a directory
// holding only "." and ".." and as a file, and nothing reaches through them:
// no listing, open, create or delete.  A tmpfs counts the same.
TEST(DosMounts, MountPointsAreListedButNeverEnteredOrUsed) {
  TempTree outside;
  outside.File("secret.txt", "secret");
  outside.File("passwd", "root:x:0:0");
  TempTree t;
  t.Dir("view");
  t.Dir("tmp");
  t.File("bound.txt", "mine");
  t.File("plain.txt", "plain");
  Mounted bind(outside.Root(), t.Path("view"), nullptr, MS_BIND, nullptr);
  if (!bind.ok) GTEST_SKIP() << "cannot mount here";
  Mounted file(outside.Path("passwd"), t.Path("bound.txt"), nullptr, MS_BIND, nullptr);
  Mounted tmpfs("tmpfs", t.Path("tmp"), "tmpfs", 0, "size=1m");
  ASSERT_TRUE(file.ok && tmpfs.ok);
  t.File("tmp/inside.txt", "x");
  DosFileSystem dos(t.Root(), "");
  const auto root = dostest::List(dos, "C:\\*.*");
  ASSERT_EQ(root.size(), 4u);
  EXPECT_EQ(root[0].name, "BOUND.TXT");
  EXPECT_EQ(root[2].name, "TMP");
  EXPECT_EQ(root[3].name, "VIEW");
  EXPECT_EQ(root[3].attr, pc::attr::Directory);
  uint16_t h = 0;
  for (const char* dir : {"C:\\VIEW", "C:\\TMP"}) {
    EXPECT_EQ(Names(dos, std::string(dir) + "\\*.*"), (std::vector<std::string>{".", ".."}));
    for (const char* name : {"\\SECRET.TXT", "\\INSIDE.TXT"}) {
      const std::string path = std::string(dir) + name;
      EXPECT_NE(dos.Open(path, pc::OpenMode::Read, h), 0) << path;
      EXPECT_NE(dos.Delete(path), 0) << path;
      EXPECT_EQ(dos.HostPathOf(path), "") << path;
    }
    EXPECT_NE(dos.Create(std::string(dir) + "\\NEW.TXT", h), 0) << dir;
    pc::SearchRec rec;
    EXPECT_EQ(dos.FindFirst(std::string(dir) + "\\SUB\\*.*", 0x3F, rec), doserr::PathNotFound);
  }
  EXPECT_EQ(dos.Open("C:\\BOUND.TXT", pc::OpenMode::Read, h), doserr::AccessDenied);
  EXPECT_EQ(dos.Delete("C:\\BOUND.TXT"), doserr::AccessDenied);
  EXPECT_EQ(dos.Open("C:\\PLAIN.TXT", pc::OpenMode::Read, h), 0);
  dos.Close(h);
  EXPECT_EQ(dostest::ReadHost(outside.Path("secret.txt")), "secret");
  EXPECT_EQ(dostest::ReadHost(outside.Path("passwd")), "root:x:0:0");
  EXPECT_FALSE(outside.Exists("new.txt"));
  EXPECT_TRUE(t.Exists("tmp/inside.txt"));
}

// A directory bound over one the walk already holds open is noticed.
TEST(DosMounts, ABindMountAppearingOnAKeptWalkIsNotEntered) {
  TempTree outside;
  outside.File("secret.txt", "secret");
  TempTree t;
  t.Dir("a");
  t.Dir("a/b");
  t.File("a/b/own.txt", "own");
  DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(Names(dos, "C:\\A\\B\\*.*"), (std::vector<std::string>{".", "..", "OWN.TXT"}));
  Mounted bind(outside.Root(), t.Path("a/b"), nullptr, MS_BIND, nullptr);
  if (!bind.ok) GTEST_SKIP() << "cannot mount here";
  EXPECT_EQ(Names(dos, "C:\\A\\B\\*.*"), (std::vector<std::string>{".", ".."}));
  EXPECT_NE(dos.Delete("C:\\A\\B\\SECRET.TXT"), 0);
  EXPECT_EQ(dostest::ReadHost(outside.Path("secret.txt")), "secret");
}

// Walks a DOS directory as the survey does: one search per directory with
// its full path, entering each subdirectory as it is met.
void Survey(pc::DosFileSystemImpl& dos, const std::string& dir, int& dirs, int& files) {
  ++dirs;
  pc::SearchRec rec;
  for (uint16_t err = dos.FindFirst(dir + "\\*.*", 0x3F, rec); err == 0; err = dos.FindNext(rec)) {
    if (rec.name == "." || rec.name == "..") continue;
    if (rec.attr & pc::attr::Directory) {
      Survey(dos, dir + "\\" + rec.name, dirs, files);
    } else {
      ++files;
    }
  }
}

// A deep chain of directories (and a few side branches) is read once per
// directory, not once per directory and ancestor.
TEST(DosWalk, DeepTreesAreReadOncePerDirectory) {
  TempTree t;
  std::string path;
  for (int level = 0; level < 60; ++level) {
    path += (level ? "/" : "") + std::string("Level Number ") + std::to_string(level);
    t.Dir(path);
    for (int f = 0; f < 3; ++f) t.File(path + "/file " + std::to_string(f) + ".dat");
    if (level % 20 == 0) t.Dir(path + "/side");
  }
  pc::DosFileSystemImpl dos(t.Root(), "");
  int dirs = 0, files = 0;
  Survey(dos, "C:", dirs, files);
  EXPECT_EQ(dirs, 1 + 60 + 3);
  EXPECT_EQ(files, 180);
  EXPECT_LE(dos.listings.listingsRead, static_cast<uint64_t>(dirs));
}

// A directory of the kept walk that is moved out of the drive is not
// reached through its old path, nor through a name in its place.
TEST(DosWalk, AKeptWalkFollowsNoDirectoryMovedAway) {
  TempTree outside;
  TempTree t;
  t.Dir("a");
  t.Dir("a/b");
  t.File("a/b/victim.txt", "v");
  DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(Names(dos, "C:\\A\\B\\*.*"), (std::vector<std::string>{".", "..", "VICTIM.TXT"}));
  ASSERT_EQ(rename(t.Path("a").c_str(), outside.Path("a").c_str()), 0);
  EXPECT_EQ(dos.Delete("C:\\A\\B\\VICTIM.TXT"), doserr::PathNotFound);
  EXPECT_TRUE(outside.Exists("a/b/victim.txt"));
  t.Dir("a");
  t.Dir("a/b");
  t.File("a/b/victim.txt", "new");
  EXPECT_EQ(dos.Delete("C:\\A\\B\\VICTIM.TXT"), doserr::Ok);
  EXPECT_FALSE(t.Exists("a/b/victim.txt"));
  EXPECT_TRUE(outside.Exists("a/b/victim.txt"));
}

// Removes a tree below the directory open at dirFd, however deep.
void RemoveBelow(int dirFd) {
  DIR* d = fdopendir(dup(dirFd));
  std::vector<std::string> names;
  while (const dirent* e = d ? readdir(d) : nullptr) {
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  }
  if (d) closedir(d);
  for (const std::string& n : names) {
    if (unlinkat(dirFd, n.c_str(), 0) == 0) continue;
    const int sub = openat(dirFd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (sub >= 0) RemoveBelow(sub), close(sub);
    unlinkat(dirFd, n.c_str(), AT_REMOVEDIR);
  }
}

// A start directory whose path is longer than the kernel takes in one
// piece is the drive, by its path and as the current directory.
TEST(DosStart, AStartDirectoryPastPathMaxWorks) {
  TempTree t;
  const std::string part(200, 'd');
  int fd = open(t.Root().c_str(), O_RDONLY | O_DIRECTORY);
  std::string path = t.Root();
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(mkdirat(fd, part.c_str(), 0755), 0);
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    path += "/" + part;
  }
  ASSERT_GT(path.size(), 4096u);
  close(openat(fd, "deep.txt", O_CREAT | O_WRONLY, 0644));
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  {
    DosFileSystem byPath(path, "");
    EXPECT_EQ(Names(byPath, "C:\\*.*"), std::vector<std::string>{"DEEP.TXT"});
    ASSERT_EQ(fchdir(fd), 0);
    DosFileSystem byCwd("", "");
    EXPECT_EQ(Names(byCwd, "C:\\*.*"), std::vector<std::string>{"DEEP.TXT"});
    uint16_t h = 0;
    EXPECT_EQ(byCwd.Open("C:\\DEEP.TXT", pc::OpenMode::Read, h), 0);
    // the host path may be unknown, but is never another
    const std::string host = byCwd.HostPathOf("C:\\DEEP.TXT");
    EXPECT_TRUE(host.empty() || host == path + "/deep.txt") << host;
    EXPECT_EQ(byCwd.DosPathOfHost("/deep.txt"), "");
  }
  ASSERT_EQ(fchdir(home), 0);
  close(home);
  const int top = open(t.Root().c_str(), O_RDONLY | O_DIRECTORY);
  RemoveBelow(top);
  close(top);
  close(fd);
}

// A start directory that was deleted, or that cannot be read, makes the
// first listing of C: fail with an error other than "no more files" (18),
// which an empty start directory gives.
TEST(DosStart, ADeletedOrUnreadableStartDirectoryFailsToList) {
  TempTree t;
  chmod(t.Root().c_str(), 0755);
  t.Dir("empty");
  t.Dir("gone");
  t.Dir("locked");
  chmod(t.Path("locked").c_str(), 0);
  pc::SearchRec rec;
  DosFileSystem empty(t.Path("empty"), "");
  EXPECT_EQ(empty.FindFirst("C:\\*.*", 0x3F, rec), doserr::NoMoreFiles);
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(chdir(t.Path("gone").c_str()), 0);
  DosFileSystem gone("", "");
  ASSERT_EQ(rmdir(t.Path("gone").c_str()), 0);
  EXPECT_EQ(gone.FindFirst("C:\\*.*", 0x3F, rec), doserr::PathNotFound);
  ASSERT_EQ(fchdir(home), 0);
  close(home);
  const std::string locked = t.Path("locked");
  const int code = testing_support::AsNobody([&] {
    DosFileSystem dos(locked, "");
    pc::SearchRec r;
    const int byPath = dos.FindFirst("C:\\*.*", 0x3F, r);
    DosFileSystem sub(t.Root(), "");
    const int inside = sub.FindFirst("C:\\LOCKED\\*.*", 0x3F, r);
    return byPath == doserr::AccessDenied && inside == doserr::AccessDenied ? 0 : 1;
  });
  chmod(locked.c_str(), 0755);
  if (code < 0) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(code, 0);
}

}  // namespace
