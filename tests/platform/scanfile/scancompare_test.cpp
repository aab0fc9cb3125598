// What changed between two scans, directory by directory, and its report.
#include "platform/scanfile/scancompare.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/scanfile/scanreader.h"

namespace {

using scanfile::ScanTree;

ScanTree Read(const std::string& root) {
  ScanTree tree;
  const auto r = scanfile::ReadScan("[1,2,{}," + root + "]", tree);
  EXPECT_TRUE(r.ok) << scanfile::Describe(r);
  return tree;
}

// The roots have other names (other machines, other mount places): only
// the paths below them are matched.  A hard link counts where it is
// listed; a directory that became a file is gone; an unchanged one, even
// with changes below it, has no row of its own.
const char kOld[] = R"([{"name":"/old/root"},{"name":"r","asize":10},
  [{"name":"A"},{"name":"a1","asize":40},[{"name":"B"},{"name":"b","asize":300}]],
  [{"name":"D"},{"name":"d","asize":7000}],
  [{"name":"E"},[{"name":"F"},{"name":"f","asize":5000}]],
  [{"name":"G"},{"name":"g","asize":1}],
  [{"name":"same"},{"name":"s","asize":3}]])";
const char kNew[] = R"([{"name":"/srv/elsewhere"},{"name":"r","asize":10},{"name":"r2","asize":1},
  [{"name":"A"},{"name":"a1","asize":40},{"name":"a2","asize":0},
   [{"name":"B"},{"name":"b","asize":100}]],
  [{"name":"E"},[{"name":"F"},{"name":"f","asize":5000},{"name":"big","asize":5000000}]],
  {"name":"G","asize":1},
  [{"name":"N"},{"name":"h1","asize":2,"ino":9,"hlnkc":true,"nlink":2},
   {"name":"h2","asize":2,"ino":9,"hlnkc":true,"nlink":2},[{"name":"empty"}]],
  [{"name":"same"},{"name":"s","asize":3}]])";

TEST(ScanCompare, RowsAndReport) {
  const ScanTree older = Read(kOld), newer = Read(kNew);
  auto rows = scanfile::CompareScans(older, newer);
  EXPECT_EQ(scanfile::ChangeReport(rows),
            "+5,000,000\t+1\tE/F\n"
            "-7,000\t-1\tD\tvanished\n"
            "-200\t0\tA/B\n"
            "+4\t+2\tN\tnew\n"
            "+2\t+2\t.\n"
            "-1\t-1\tG\tvanished\n"
            "0\t+1\tA\n"
            "0\t0\tN/empty\tnew\n");
  scanfile::SortChanges(rows, scanfile::ChangeOrder::Name);
  std::string names;
  for (const auto& r : rows) names += r.path + ",";
  EXPECT_EQ(names, ",A,A/B,D,E/F,G,N,N/empty,");
  scanfile::SortChanges(rows, scanfile::ChangeOrder::Files);
  names.clear();
  for (const auto& r : rows) names += r.path + ",";
  EXPECT_EQ(names, ",N,A,D,E/F,G,A/B,N/empty,");
  // Two scans of one tree: nothing changed.
  EXPECT_TRUE(scanfile::CompareScans(older, Read(kOld)).empty());
}

TEST(ScanCompare, NumbersAndNamesInTheReport) {
  EXPECT_EQ(scanfile::SignedGrouped(true, 0), "0");
  EXPECT_EQ(scanfile::SignedGrouped(true, 999), "+999");
  EXPECT_EQ(scanfile::SignedGrouped(false, 1000), "-1,000");
  EXPECT_EQ(scanfile::SignedGrouped(true, UINT64_MAX), "+18,446,744,073,709,551,615");
  // Sizes near 2^63 on both sides: the change is exact; names cannot break
  // the lines or reach the terminal.
  const ScanTree a = Read(R"([{"name":"/"},[{"name":"x\ty\n\u001b[2J"},)"
                          R"({"name":"f","asize":9223372036854775807}]])");
  const ScanTree b = Read(R"([{"name":"/"},[{"name":"x\ty\n\u001b[2J"},)"
                          R"({"name":"f","asize":1},{"name":"g","asize":9223372036854775807},)"
                          R"({"name":"h","asize":9223372036854775807}]])");
  EXPECT_EQ(scanfile::ChangeReport(scanfile::CompareScans(a, b)),
            "+9,223,372,036,854,775,808\t+2\tx\\x09y\\x0a\\x1b[2J\n");
}

}  // namespace
