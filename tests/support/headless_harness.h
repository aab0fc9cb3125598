// Running program code on a fresh headless machine, and comparing screens
// with golden files.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/machine.h"

namespace testing_support {

struct HeadlessOptions {
  std::string startDir = "/tmp";       // becomes C:
  std::string drives;                  // CVSU_DRIVES
  std::string hostPath = "/usr/bin:/bin";
  bool mono = false;
  pc::GraphicsAdapter adapter = pc::GraphicsAdapter::Vga;  // on a colour screen
  std::string clock = "1991-05-23 21:05";
  pc::DeletionSettings deletion;  // deleted for good, no journal
  // Runs with each key's BIOS word just before the program gets that key.
  std::function<void(uint16_t)> beforeKey;
};

struct HeadlessResult {
  int exitCode = -1;                 // the process's exit code
  std::vector<std::string> snaps;    // each snapshot, "----" line removed
  std::string errors;                // what went to standard error
  std::vector<std::string> frames;   // each graphics snapshot's PNG file
};

// Runs body on a fresh machine in a child process, with the key script
// given; the child ends as the program would (Exit) or with code 0 when body
// returns.  Every snapshot and the final screen come back.
HeadlessResult RunHeadless(const std::string& keys, const HeadlessOptions& options,
                           const std::function<void(pc::Machine&)>& body);

// Runs a built program (e.g. "cvsu") headless in dir with the environment
// given on top of a clean one; XDG_DATA_HOME and XDG_STATE_HOME come from
// this process's environment unless env sets them (a test program points
// them into the build tree as it starts, so no test writes into a real
// home).
HeadlessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& dir, const std::map<std::string, std::string>& env);

// The text rows (1..25) of a snapshot as UTF-8 lines.
std::vector<std::string> SnapText(const std::string& snap);
// The cell at (col, row) of a snapshot: its UTF-8 character and attribute.
std::string SnapChar(const std::string& snap, int col, int row);
int SnapAttr(const std::string& snap, int col, int row);

// Whether this run rewrites the golden files instead of comparing with
// them: UPDATE_GOLDEN=1 in the environment, and no other value (see
// tests/golden/README.md).
bool UpdatingGoldens();

// Compares a snapshot with tests/golden/<name>.snap; reports the first cell
// that differs (text or attribute).  UPDATE_GOLDEN=1 rewrites the file.
::testing::AssertionResult MatchesGolden(const std::string& snap, const std::string& name);

// Compares a PNG file's pixels (palette indices) with tests/golden/<name>.png;
// reports the size or the first pixel that differs.  UPDATE_GOLDEN=1
// rewrites the file.
::testing::AssertionResult MatchesGoldenPng(const std::string& png, const std::string& name);

// The pixels of a palette PNG as indices, row by row; false if unreadable.
bool DecodePalettePng(const std::string& png, int& width, int& height, std::vector<uint8_t>& pixels);

// A fresh temporary directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // Creates a file of the given size (sparse) below the directory.
  void File(const std::string& rel, long long size = 0) const;
  void Dir(const std::string& rel) const;

 private:
  std::string path_;
};

}  // namespace testing_support
