// A program found along PATH started as a shell would: a symbolic link is
// followed to an executable file, unless it or its target lies inside the
// guarded (surveyed) drive; the search finds such a link under NAME.EXE.
#include <gtest/gtest.h>

#include "dos_test_tree.h"
#include "platform/core/machine.h"
#include "ui/kit.h"

namespace {

using dostest::TempTree;

TEST(PathProgram, LinksAreFollowedOnlyToRunnableFilesOutsideTheGuardedDrive) {
  TempTree t;
  for (const char* d : {"bin", "real", "drive", "drive/bin"}) t.Dir(d);
  t.File("real/viewer", "#!/bin/sh\n", 0755);
  t.File("real/text", "no program", 0644);
  t.File("drive/viewer", "#!/bin/sh\n", 0755);
  t.Link(t.Path("real/viewer"), "bin/show");
  t.Link(t.Path("real/text"), "bin/notprog");
  t.Link(t.Path("real"), "bin/adir");
  t.Link(t.Path("real/missing"), "bin/dangling");
  t.Link(t.Path("drive/viewer"), "bin/intodrv");
  t.Link(t.Path("real/viewer"), "drive/bin/show");
  pc::DosFileSystem dos(t.Path("drive"), "Y=" + t.Path("bin") + ";R=" + t.Path("real"));
  struct Case {
    const char* program;
    uint16_t err;
    std::string host;
  };
  const Case cases[] = {
      {"Y:\\SHOW.EXE", 0, t.Path("bin/show")},  // the link, started by its own name
      {"Y:\\SHOW", 0, t.Path("bin/show")},
      {"R:\\VIEWER.EXE", 0, t.Path("real/viewer")},  // a program file as Exec takes it
      {"Y:\\NOTPROG.EXE", 5, ""},
      {"Y:\\ADIR.EXE", 5, ""},
      {"Y:\\DANGLING.EXE", 2, ""},
      {"Y:\\INTODRV.EXE", 5, ""},  // target inside the guarded drive C:
      {"C:\\BIN\\SHOW.EXE", 5, ""},  // link inside the guarded drive
      {"Y:\\NONE.EXE", 2, ""},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(pc::PathProgramHostPath(dos, c.program, 'C', host), c.err) << c.program;
    if (c.err == 0) {
      EXPECT_EQ(host, c.host) << c.program;
    }
  }
  std::string found;
  EXPECT_TRUE(pc::KitSearchProgram(dos, "Y:\\", "show.exe", 'C', found));
  EXPECT_EQ(found, "Y:\\show.exe");
  EXPECT_FALSE(pc::KitSearchPath(dos, "Y:\\", "show.exe", found))
      << "the plain search sees no link";
  EXPECT_FALSE(pc::KitSearchProgram(dos, "Y:\\", "none.exe", 'C', found));
}

}  // namespace
