// Temporary files that several programs share a directory for: Create New
// only under a free name, one holder at a time, and removal of a file only
// while it still is the holder's own.
#include <gtest/gtest.h>

#include <cstdio>

#include "dos_test_tree.h"

namespace {

using dostest::TempTree;
using pc::DosFileSystem;
namespace doserr = pc::doserr;

// A taken name gives 80 and is left exactly as it was, whatever holds it:
// a file under either spelling, one made after the directory was last
// listed, a directory, a link (never followed).
TEST(DosTemporary, CreateNewOnlyUnderAFreeName) {
  TempTree t;
  t.File("TAKEN.TXT", "theirs");
  t.File("lower.$$$", "theirs");
  t.Dir("ADIR");
  t.Link(t.Path("target"), "DANGLING");
  DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(dostest::Names(dos, "C:\\*.*").size(), 4u);
  t.File("late.txt", "theirs");
  const struct {
    const char* path;
    uint16_t err;
  } cases[] = {
      {"C:\\TAKEN.TXT", doserr::FileExists}, {"C:\\LOWER.$$$", doserr::FileExists},
      {"C:\\LATE.TXT", doserr::FileExists},  {"C:\\ADIR", doserr::FileExists},
      {"C:\\DANGLING", doserr::FileExists},  {"C:\\NOPE\\X.TXT", doserr::PathNotFound},
      {"C:\\new.txt", doserr::Ok},
  };
  for (const auto& c : cases) {
    uint16_t h = 0;
    EXPECT_EQ(dos.CreateNew(c.path, h), c.err) << c.path;
    if (c.err == doserr::Ok) {
      EXPECT_EQ(dos.Close(h), doserr::Ok);
    }
  }
  for (const char* name : {"TAKEN.TXT", "lower.$$$", "late.txt"})
    EXPECT_EQ(dostest::ReadHost(t.Path(name)), "theirs") << name;
  EXPECT_FALSE(t.Exists("target"));
  EXPECT_TRUE(t.Exists("new.txt"));
  EXPECT_EQ(dos.HostPathOf("C:\\NEW.TXT"), t.Path("new.txt"));
}

// One holder at a time: while a program holds its temporary file, another
// cannot; a file that its holder moved to its final name before letting go
// is refused to the next one although its lock is free; a file nobody holds
// (a leftover) can be held.
TEST(DosTemporary, OneHolderAtATimeAndOnlyUnderItsName) {
  TempTree t;
  t.File("CVSU0001.$$$", "left over");
  DosFileSystem mine(t.Root(), ""), theirs(t.Root(), "");
  uint16_t h = 0, other = 0;
  ASSERT_EQ(mine.CreateNew("C:\\CVSU0000.$$$", h), doserr::Ok);
  ASSERT_EQ(mine.HoldTemporary("C:\\CVSU0000.$$$", h), doserr::Ok);
  ASSERT_EQ(theirs.Open("C:\\CVSU0000.$$$", pc::OpenMode::ReadWrite, other), doserr::Ok);
  EXPECT_EQ(theirs.HoldTemporary("C:\\CVSU0000.$$$", other), doserr::LockViolation);
  ASSERT_EQ(mine.Rename("C:\\CVSU0000.$$$", "C:\\REPORT.TXT", true), doserr::Ok);
  ASSERT_EQ(mine.Close(h), doserr::Ok);
  EXPECT_EQ(theirs.HoldTemporary("C:\\CVSU0000.$$$", other), doserr::AccessDenied);
  theirs.Close(other);
  ASSERT_EQ(theirs.Open("C:\\CVSU0001.$$$", pc::OpenMode::ReadWrite, other), doserr::Ok);
  EXPECT_EQ(theirs.HoldTemporary("C:\\CVSU0001.$$$", other), doserr::Ok);
  theirs.Close(other);
  EXPECT_TRUE(t.Exists("REPORT.TXT"));
  EXPECT_EQ(dostest::ReadHost(t.Path("CVSU0001.$$$")), "left over");
}

// Dropping a held file removes it only while its name still means it; a
// file another program has put under the name since stays.  The handle is
// closed either way.  A held file still open when the machine goes, goes
// with it; a file closed after it was moved on stays.
TEST(DosTemporary, OnlyTheHoldersOwnFileIsRemoved) {
  enum class Then { Nothing, Replaced, Removed };
  for (const Then then : {Then::Nothing, Then::Replaced, Then::Removed}) {
    SCOPED_TRACE(static_cast<int>(then));
    TempTree t;
    DosFileSystem dos(t.Root(), "");
    uint16_t h = 0;
    ASSERT_EQ(dos.CreateNew("C:\\CVSU0000.$$$", h), doserr::Ok);
    ASSERT_EQ(dos.HoldTemporary("C:\\CVSU0000.$$$", h), doserr::Ok);
    if (then == Then::Replaced) {
      t.File("theirs", "theirs");
      ASSERT_EQ(std::rename(t.Path("theirs").c_str(), t.Path("CVSU0000.$$$").c_str()), 0);
    }
    if (then == Then::Removed) {
      ASSERT_EQ(std::remove(t.Path("CVSU0000.$$$").c_str()), 0);
    }
    EXPECT_EQ(dos.DropTemporary(h), doserr::Ok);
    EXPECT_EQ(dos.Close(h), doserr::InvalidHandle);
    EXPECT_EQ(t.Exists("CVSU0000.$$$"), then == Then::Replaced);
    if (then == Then::Replaced) {
      EXPECT_EQ(dostest::ReadHost(t.Path("CVSU0000.$$$")), "theirs");
    }
  }
  TempTree t;
  {
    DosFileSystem dos(t.Root(), "");
    uint16_t held = 0, moved = 0;
    ASSERT_EQ(dos.CreateNew("C:\\CVSU0000.$$$", held), doserr::Ok);
    ASSERT_EQ(dos.HoldTemporary("C:\\CVSU0000.$$$", held), doserr::Ok);
    ASSERT_EQ(dos.CreateNew("C:\\CVSU0001.$$$", moved), doserr::Ok);
    ASSERT_EQ(dos.HoldTemporary("C:\\CVSU0001.$$$", moved), doserr::Ok);
    ASSERT_EQ(dos.Rename("C:\\CVSU0001.$$$", "C:\\KEPT.TXT", true), doserr::Ok);
    EXPECT_EQ(dos.Close(moved), doserr::Ok);
  }
  EXPECT_FALSE(t.Exists("CVSU0000.$$$"));
  EXPECT_TRUE(t.Exists("KEPT.TXT"));
}

// Whether a name still means the file open at a handle: the same file, one
// put in its place, none.
TEST(DosTemporary, StillNamedTellsAReplacedFile) {
  TempTree t;
  t.File("cvsu", "old", 0755);
  DosFileSystem dos(t.Root(), "");
  uint16_t h = 0;
  ASSERT_EQ(dos.Open("C:\\CVSU.EXE", pc::OpenMode::ReadWrite, h), doserr::Ok);
  EXPECT_EQ(dos.StillNamed("C:\\CVSU.EXE", h), doserr::Ok);
  t.File("copy", "new", 0755);
  ASSERT_EQ(std::rename(t.Path("copy").c_str(), t.Path("cvsu").c_str()), 0);
  EXPECT_EQ(dos.StillNamed("C:\\CVSU.EXE", h), doserr::AccessDenied);
  ASSERT_EQ(std::remove(t.Path("cvsu").c_str()), 0);
  EXPECT_EQ(dos.StillNamed("C:\\CVSU.EXE", h), doserr::AccessDenied);
  EXPECT_EQ(dos.StillNamed("C:\\CVSU.EXE", 99), doserr::InvalidHandle);
  dos.Close(h);
}

}  // namespace
