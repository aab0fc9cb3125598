// With long names shown, the viewer and the delete dialog reach the very
// file under the bar: two names that differ only in case, whose cut forms
// in the files window are equal too.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "windows_support.h"

namespace {

using details_runs::Cells;
using testing_support::TempDir;

const std::string kHoliday = "Holiday video from Christmas 2019 final";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(LongNames, ViewerAndDeleteHitTheFileUnderTheBar) {
  // The files window sorts ".MP4" before ".mp4": its rows 1 and 2.
  const std::string names[] = {kHoliday + ".MP4", kHoliday + ".mp4"};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(names[row]);
    TempDir tree, bin;
    tree.File(names[0], 1000);
    tree.File(names[1], 2000);
    const std::string record = bin.path() + "/argument";
    std::ofstream(bin.path() + "/show") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
    chmod((bin.path() + "/show").c_str(), 0755);
    details_runs::RunOptions o;
    o.hostPath = bin.path() + ":/usr/bin:/bin";
    o.args = {"--long-names"};
    const std::string down = row == 1 ? "Down " : "";
    const auto r = details_runs::Survey(
        tree, "Enter Enter Enter " + down + "Enter Enter " + down + "Snap Del Snap y Esc Esc", o);
    ASSERT_GE(r.snaps.size(), 2u) << r.errors;
    EXPECT_EQ(ReadAll(record), tree.path() + "/" + names[row]);
    // The dialog names the file by its long name and tells its size.
    EXPECT_EQ(Cells(r.snaps[1], 3, 32, 33), "Holiday video from C~19 final" + names[row].substr(names[row].size() - 4));
    EXPECT_NE(Cells(r.snaps[1], 4, 16, 49).find(row == 0 ? " 1,000 bytes" : " 2,000 bytes"),
              std::string::npos);
    EXPECT_FALSE(Exists(tree.path() + "/" + names[row]));
    EXPECT_TRUE(Exists(tree.path() + "/" + names[1 - row]));
  }
}

}  // namespace

namespace {

// A viewer that cannot start is reported with the file's long path.
TEST(LongNames, ViewerErrorReportShowsTheLongPath) {
  TempDir tree, bin;
  tree.File("Program Files/" + kHoliday + ".mp4", 12);
  bin.File("show.com", 10);  // not executable
  details_runs::RunOptions o;
  o.hostPath = bin.path();
  o.drives = "V=" + bin.path();
  o.args = {"--long-names"};
  const auto r = details_runs::Survey(tree, "Enter Down Enter Enter Enter Snap Enter Esc Esc", o);
  ASSERT_GE(r.snaps.size(), 1u) << r.errors;
  const std::string line = testing_support::SnapText(r.snaps[0])[1];
  EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1),
            "in V:\\show.com for C:\\Program Files\\" + kHoliday + ".mp4");
}

}  // namespace
