// The same demo program without a terminal: a key script in, snapshots out.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless_harness.h"

namespace {

using testing_support::RunProgram;
using testing_support::SnapAttr;
using testing_support::SnapChar;
using testing_support::TempDir;

// Reads the file a line at a time with the newlines dropped; a file that cannot be opened gives an
// empty list.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(TermDemoHeadless, WritesSnapshotsInTheSnapshotFormat) {
  TempDir dir;
  const std::string snapPath = dir.path() + "/demo.snap";
  const auto result = RunProgram("termdemo", {}, dir.path(),
                                 {{"CVSU_KEYS", "F1 Snap Down Esc"}, {"CVSU_SNAP", snapPath}});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const auto lines = FileLines(snapPath);
  // Each snapshot is 51 lines: 25 text rows, 25 attribute rows and a separator.
  ASSERT_EQ(lines.size(), 2u * 51u);  // the Snap, then the screen at exit
  for (size_t snap = 0; snap < 2; ++snap) {
    const size_t base = snap * 51;
    for (size_t i = 25; i < 50; ++i) {
      // Two hex digits per cell over 80 columns make 160 characters.
      EXPECT_EQ(lines[base + i].size(), 160u) << "attribute line " << i;
      EXPECT_EQ(lines[base + i].find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    }
    EXPECT_EQ(lines[base + 50], "----");
  }
  EXPECT_EQ(lines[0].rfind("╔═", 0), 0u);
  EXPECT_NE(lines[10].find("N=1 CODE=1 "), std::string::npos) << lines[10];
  // The second snapshot starts 51 lines on, so its row 11 is index 61, the index streamed on
  // failure.
  EXPECT_NE(lines[51 + 10].find("N=2 CODE=17 "), std::string::npos) << lines[61];
  EXPECT_EQ(lines[24].rfind("Press keys  Esc ends", 0), 0u);
}

TEST(TermDemoHeadless, FramesAndColoursAtTheirCells) {
  TempDir dir;
  const auto result = RunProgram("termdemo", {}, dir.path(), {{"CVSU_KEYS", "Esc"}});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  // With only Esc in the key script, the screen at exit is the one snapshot.
  ASSERT_EQ(result.snaps.size(), 1u);
  const std::string& snap = result.snaps[0];
  // Cells are addressed by column, then row, both counted from 1.
  EXPECT_EQ(SnapChar(snap, 1, 1), "╔");
  EXPECT_EQ(SnapChar(snap, 60, 16), "┘");
  EXPECT_EQ(SnapAttr(snap, 1, 1), 0x1B);   // light cyan on blue
  EXPECT_EQ(SnapAttr(snap, 34, 8), 0x71);  // inverse title: blue on white's low bits
  EXPECT_EQ(SnapAttr(snap, 1, 25), 0x71);  // hint line
}

}  // namespace
