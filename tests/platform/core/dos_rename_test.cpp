// Renaming files within a drive, and writes that must land whole.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "dos_test_tree.h"

namespace {

namespace doserr = pc::doserr;
using dostest::Names;
using dostest::TempTree;

// A finished temporary file takes the place of an existing one, and a new
// name is spelled on the host as the program gave it.
TEST(DosRename, ReplacesInOneStepOrMakesTheSpelledName) {
  TempTree t;
  t.File("old.cvu", "old");
  t.File("tmp.$$$", "new");
  t.File("tmp2.$$$", "second");
  pc::DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(dos.Rename("C:\\TMP.$$$", "C:\\OLD.CVU"), doserr::AccessDenied);  // no replace asked
  ASSERT_EQ(dos.Rename("C:\\TMP.$$$", "C:\\OLD.CVU", true), doserr::Ok);
  EXPECT_EQ(dostest::ReadHost(t.Path("old.cvu")), "new");
  ASSERT_EQ(dos.Rename("C:\\TMP2.$$$", "C:\\dd910523.cvu", true), doserr::Ok);
  EXPECT_EQ(dostest::ReadHost(t.Path("dd910523.cvu")), "second");
  EXPECT_EQ(Names(dos, "C:\\*.*"), (std::vector<std::string>{"DD910523.CVU", "OLD.CVU"}));
}

// What may not be renamed, or renamed over, and the error each gives.
TEST(DosRename, RefusesWhatItMustNotTouch) {
  TempTree t;
  t.File("a.txt", "a");
  t.File("ro.txt", "r", 0444);
  t.Dir("sub");
  t.Link("a.txt", "link.txt");
  TempTree other;
  pc::DosFileSystem dos(t.Root(), "D=" + other.Root());
  const struct {
    const char* from;
    const char* to;
    uint16_t error;
  } cases[] = {
      {"C:\\NONE.TXT", "C:\\B.TXT", doserr::FileNotFound},
      {"C:\\NODIR\\A.TXT", "C:\\B.TXT", doserr::PathNotFound},
      {"C:\\A.TXT", "C:\\NODIR\\B.TXT", doserr::PathNotFound},
      {"C:\\RO.TXT", "C:\\B.TXT", doserr::AccessDenied},
      {"C:\\SUB", "C:\\B.TXT", doserr::AccessDenied},
      {"C:\\LINK.TXT", "C:\\B.TXT", doserr::AccessDenied},
      {"C:\\A.TXT", "C:\\RO.TXT", doserr::AccessDenied},
      {"C:\\A.TXT", "C:\\SUB", doserr::AccessDenied},
      {"C:\\A.TXT", "D:\\A.TXT", doserr::NotSameDevice},
  };
  for (const auto& c : cases) EXPECT_EQ(dos.Rename(c.from, c.to, true), c.error) << c.from << " " << c.to;
  EXPECT_EQ(dostest::ReadHost(t.Path("a.txt")), "a");
  EXPECT_EQ(dostest::ReadHost(t.Path("ro.txt")), "r");
}

// A write cut short without an error code (a file-size limit, as a full
// disk does) is an error for WriteAll, and data reaches the disk on commit.
TEST(DosWriteAll, ShortWriteIsDiskFull) {
  TempTree t;
  pc::DosFileSystem dos(t.Root(), "");
  uint16_t h = 0;
  ASSERT_EQ(dos.Create("C:\\BIG.DAT", h), doserr::Ok);
  const std::string data(100, 'x');
  EXPECT_EQ(pc::WriteAll(dos, h, data.data(), 40), doserr::Ok);
  EXPECT_EQ(dos.Commit(h), doserr::Ok);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 50;
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const uint16_t err = pc::WriteAll(dos, h, data.data(), 60);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, doserr::DiskFull);
  EXPECT_EQ(dos.Close(h), doserr::Ok);
  EXPECT_EQ(dos.Commit(h), doserr::InvalidHandle);
}

}  // namespace
