// Helpers for the configurator's tests: synthetic survey program files with
// records at chosen offsets, and headless runs of the configurator.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "colourcfg/configurator.h"
#include "headless_harness.h"

namespace colourcfg_runs {

inline const std::string kShippedRecord = "CVSUA11030115041413150400141411MARKB";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Bytes of a program file: a pattern that never spells the marker, with the
// shipped record at each offset given (cut off at the end of the file).
inline std::string ProgramBytes(size_t size, const std::vector<size_t>& records) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  for (size_t at : records)
    for (size_t i = 0; i < kShippedRecord.size() && at + i < size; ++i)
      bytes[at + i] = kShippedRecord[i];
  return bytes;
}

// Writes an executable "cvsu" (CVSU.EXE to the DOS view) into dir.
inline std::string WriteProgram(const std::string& dir, const std::string& bytes,
                                mode_t mode = 0755) {
  const std::string path = dir + "/cvsu";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  chmod(path.c_str(), mode);
  return path;
}

// The configurator run headless in dir with the keys given.
inline testing_support::HeadlessResult RunConfigurator(const std::string& dir, const std::string& keys,
                                           bool mono = false) {
  testing_support::HeadlessOptions options;
  options.startDir = dir;
  options.mono = mono;
  return testing_support::RunHeadless(keys, options,
                                      [](pc::Machine& m) { colourcfg::RunConfigurator(m); });
}

}  // namespace colourcfg_runs
