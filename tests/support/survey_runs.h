// Helpers for the tests that run the built survey program headless: the
// program's path, patched copies of it and snapshot masking.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colourrecord/colourrecord.h"
#include "headless_harness.h"

namespace survey_runs {

inline std::string CvsuPath() { return std::string(CVSU_BINARY_DIR) + "/cvsu"; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Offset of the colour record's marker in the executable's bytes; -1 when it
// is missing or found more than once.
inline long MarkerOffset(const std::string& image) {
  const long end = static_cast<long>(image.size());
  const long first = survey::FindRecordMarker(image, 0, end);
  if (first < 0 || survey::FindRecordMarker(image, first + 1, end) >= 0) return -1;
  return first;
}

// A copy of the program in dir with the 26 digits after the marker replaced.
inline std::string PatchedCopy(const std::string& dir, const std::string& digits) {
  std::string image = ReadFile(CvsuPath());
  const long at = MarkerOffset(image);
  EXPECT_GE(at, 0) << "marker not found exactly once";
  if (at < 0) return {};
  image.replace(static_cast<size_t>(at) + 5, 26, digits);
  const std::string path = dir + "/cvsu";
  std::ofstream(path, std::ios::binary) << image;
  chmod(path.c_str(), 0755);
  return path;
}

// Runs the program (or a copy) headless in dir with the keys given.
inline testing_support::HeadlessResult Run(const std::string& dir, const std::string& keys,
                                           const std::vector<std::string>& args = {},
                                           std::map<std::string, std::string> env = {},
                                           const std::string& program = "cvsu") {
  env["CVSU_KEYS"] = keys;
  return testing_support::RunProgram(program, args, dir, env);
}

// Whether the program can be run without privileges, so that permissions
// bind even when the tests run as root: always for another user, through
// setpriv for root.
inline bool CanRunUnprivileged() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

// Runs the program headless in dir as a user without privileges: as we are,
// or for root as user and group 65534 with no supplementary groups.
inline testing_support::HeadlessResult RunUnprivileged(const std::string& dir,
                                                       const std::string& keys) {
  if (geteuid() != 0) return Run(dir, keys);
  return Run(dir, keys, {"--reuid=65534", "--regid=65534", "--clear-groups", CvsuPath()}, {},
             "/usr/bin/setpriv");
}

// The snapshot with row 24 (the drive's totals, which depend on the host's
// disk) replaced by a fixed text in fixed colours.
inline std::string WithoutTotals(const std::string& snap) {
  std::vector<std::string> lines;
  std::stringstream ss(snap);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  if (lines.size() < 50) return snap;
  lines[23] = std::string(80, '#');
  lines[25 + 23] = std::string(160, '0');
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

// The worked example's tree: the root holds A, D and E; A holds B, B holds
// C; E holds F; a few small files.
inline void WorkedExample(const testing_support::TempDir& t) {
  t.File("ROOT.TXT", 1200);
  t.File("A/B/C/C1.DAT", 300);
  t.File("A/A1.TXT", 40);
  t.File("A/A2.TXT", 60);
  t.Dir("D");
  t.File("E/F/F1.BIN", 5000);
}

}  // namespace survey_runs
