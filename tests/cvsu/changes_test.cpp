// cvsu --compare OLD: F6 in the map opens the CHANGES window, whose rows
// (grown, shrunk, new, vanished) sort by bytes, name and files, and whose
// Enter puts the map's bar on a directory or, on a vanished one, stays.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "headless_harness.h"
#include "survey_runs.h"

namespace {

using testing_support::TempDir;

void Write(const std::string& path, size_t size) { std::ofstream(path) << std::string(size, 'x'); }

TEST(Changes, WindowSortsAndLeadsToTheMap) {
  TempDir t, old;
  t.Dir("A/B");
  Write(t.path() + "/A/B/b", 100);
  t.Dir("E/F");
  Write(t.path() + "/E/F/big", 5000000);
  Write(t.path() + "/r", 1);
  // The older scan, made elsewhere: only the paths below the root count.
  std::ofstream(old.path() + "/old.json")
      << R"([1,2,{"progname":"cvsu","progver":"2.33","timestamp":672408000},)"
      << R"([{"name":"/old/place"},{"name":"r","asize":1},)"
      << R"([{"name":"A"},[{"name":"B"},{"name":"b","asize":300}]],)"
      << R"([{"name":"E"}],[{"name":"gone"},{"name":"g","asize":7000}]]])";
  const auto r = survey_runs::Run(
      t.path(), "Enter F6 Snap F3 Snap F4 Snap F5 Snap Down Enter Snap Down Enter Snap Esc",
      {"--compare", old.path() + "/old.json"}, {{"TZ", "UTC"}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 7u);
  const char* names[] = {"changes_by_bytes", "changes_by_name",   "changes_by_files",
                         "changes_by_bytes_again", "changes_vanished_stays",
                         "changes_bar_on_directory"};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_TRUE(testing_support::MatchesGolden(survey_runs::WithoutTotals(r.snaps[i]), names[i]));
}

// Without --compare, F6 does nothing.
TEST(Changes, F6WithoutCompareDoesNothing) {
  TempDir t;
  Write(t.path() + "/r", 1);
  const auto r = survey_runs::Run(t.path(), "Enter Snap F6 Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(r.snaps[0], r.snaps[1]);
}

}  // namespace
