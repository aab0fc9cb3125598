// The screens with long names on a tree of hostile host names: long, mixed
// case, non-ASCII, invalid UTF-8, 255 bytes, and names holding tree lines,
// "ALL OTHER", "~", "\" and "*".  What is shown is the long name; what is
// deleted is the very file shown.
#include <gtest/gtest.h>

#include <string>

#include "report_fixture.h"
#include "survey/startup.h"

namespace {

using testing_support::MatchesGolden;
using testing_support::SnapText;
using testing_support::TempDir;

const std::string kHoliday = "Holiday video from Christmas 2019 final";

// The tree: the names a user's disk holds today.
void HostileTree(const TempDir& t) {
  t.File("Program Files/" + kHoliday + ".mp4", 681574400);
  t.File("Program Files/" + kHoliday + ".MP4", 1000);
  t.File("Program Files/readme.txt", 5);
  t.File("Program Files/show", 7);
  t.File("Program Files/\xE2\x98\xBA smile\x7F" "del", 9);
  t.File("Program Files/" + std::string(251, 'L') + ".txt", 3);
  t.File("Program Files/Very long directory name that never ends/readme.txt", 11);
  t.File("Photos \xE2\x94\x82 \xE2\x94\x9C \xE2\x94\x94/Caf\xC3\xA9.txt", 2);
  t.File("ALL OTHER/Caf\xC3\xA9.txt", 3);
  t.File("bad\xFFname/x~1.txt", 4);
  t.File("back\\slash*star/\xE6\x97\xA5\xE6\x9C\xAC.txt", 6);
  t.Dir("\xC3\x9Cmlaut dir");
}

// The map; the files window of Program Files' .MP4 files with the delete
// dialog over it (answered No); then its files without an extension.
TEST(LongNames, MapFilesWindowAndDeleteDialog) {
  TempDir t;
  HostileTree(t);
  const auto r = survey_runs::Run(
      t.path(), "Enter Snap Down Down Down Enter Enter Snap Del Snap n End Enter Snap Esc Esc Esc",
      {"--long-names"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 4u);
  const char* const shots[] = {"map", "files", "delete", "files_plain"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(shots[i]);
    EXPECT_TRUE(MatchesGolden(survey_runs::WithoutTotals(r.snaps[i]),
                              std::string("longnames_") + shots[i]));
  }
}

}  // namespace
