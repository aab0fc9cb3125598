// The long form of DOS paths: each component as the host spells it.
#include <gtest/gtest.h>

#include <string>

#include "headless_harness.h"
#include "platform/core/dos_longpath.h"

namespace {

using testing_support::TempDir;

TEST(LongPathOf, HostSpellingOfEachComponentAndTheErrors) {
  TempDir t;
  t.File("Program Files/back\\slash*star.txt", 1);
  pc::DosFileSystem dos(t.path(), "");
  pc::SearchRec dir, file;
  ASSERT_EQ(dos.FindFirst("C:\\*.*", pc::attr::Directory, dir), pc::doserr::Ok);
  while (dir.name == "." || dir.name == "..") ASSERT_EQ(dos.FindNext(dir), pc::doserr::Ok);
  const std::string dosDir = "C:\\" + dir.name;
  ASSERT_EQ(dos.FindFirst(dosDir + "\\*.TXT", pc::attr::Any, file), pc::doserr::Ok);
  // The DOS name must differ from the host spelling, or the first cases could pass by echoing
  // their input.
  ASSERT_NE(dir.name, "Program Files");

  const struct {
    std::string path;
    uint16_t err;
    std::string longPath;
  } cases[] = {
      {dosDir, pc::doserr::Ok, "C:\\Program Files"},
      {dosDir + "\\" + file.name, pc::doserr::Ok, "C:\\Program Files\\back\\slash*star.txt"},
      {"c:\\", pc::doserr::Ok, "C:\\"},
      {"C:\\NOSUCH", pc::doserr::PathNotFound, ""},
      {"Q:\\", pc::doserr::InvalidDrive, ""},
  };
  // Each failing case expects out to stay empty; the drive letter comes back upper case, as the
  // "c:\\" case shows.
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(pc::LongPathOf(dos, c.path, out), c.err) << c.path;
    EXPECT_EQ(out, c.longPath) << c.path;
  }
}

}  // namespace
