// Running the survey program headless, in this process's code, with the
// detail windows on Enter, on a small tree in a temporary directory.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "details/windows.h"
#include "headless_harness.h"
#include "survey/startup.h"
#include "survey_runs.h"

namespace details_runs {

struct RunOptions {
  bool mono = false;
  std::string hostPath = "/usr/bin:/bin";
  std::string drives;
  std::function<void()> afterScan;  // runs between the scan and the main loop
  pc::DeletionSettings deletion;
  std::function<void(uint16_t)> beforeKey;  // see HeadlessOptions
  std::vector<std::string> args;    // the run's arguments ("--long-names")
};

// Start-up, main loop and end, with the keys given (the first Enter ends
// the wait after the scan).
inline testing_support::HeadlessResult Survey(const testing_support::TempDir& tree,
                                              const std::string& keys, const RunOptions& o = {}) {
  testing_support::HeadlessOptions options;
  options.startDir = tree.path();
  options.mono = o.mono;
  options.hostPath = o.hostPath;
  options.drives = o.drives;
  options.deletion = o.deletion;
  options.beforeKey = o.beforeKey;
  return testing_support::RunHeadless(keys, options, [&o](pc::Machine& m) {
    su::ScreenUtil shared;
    su::InitScreenUtil(shared, m);
    auto p = std::make_unique<survey::Program>(m);
    p->su = shared;
    survey::StartUp(*p, o.args);
    if (o.afterScan) o.afterScan();
    auto commands = survey::DefaultCommands();
    commands.Extension = details::ExtensionCommand();
    survey::MainLoop(*p, commands);
    survey::ShutDown(*p);
  });
}

// Text rows 1..25 of a snapshot joined with line ends.
inline std::string Text(const std::string& snap) {
  std::string out;
  for (const auto& line : testing_support::SnapText(snap)) out += line + "\n";
  return out;
}

// The characters of row (1-based) from column col, width long.
inline std::string Cells(const std::string& snap, int row, int col, int width) {
  std::string out;
  for (int c = col; c < col + width; ++c) out += testing_support::SnapChar(snap, c, row);
  return out;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace details_runs
