// The headless machine: a scripted keyboard and screen snapshots, for tests
// and scripted runs (CVSU_KEYS, CVSU_SNAP); the other settings are read in
// environment.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/machine.h"

namespace pc {

// The BIOS word of a key named as in a key script ("Esc", "F2", "y").
std::optional<uint16_t> KeyByName(std::string_view name);

// One step of a key script: a key, or a snapshot request.
struct ScriptStep {
  bool snap = false;
  uint16_t word = 0;
};

// Splits a key script into steps; false (with the bad name) on an unknown one.
bool ParseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& bad);

// The text screen as a snapshot: 25 lines of UTF-8, 25 lines of attributes
// as two hex digits a cell, then "----"; each line ends with "\n".
std::string FormatSnapshot(const Screen& screen);

// A backend that feeds the script's keys one at a time, only when the program
// waits for a key, and appends snapshots to snapPath (if not empty).  In
// graphics mode a snapshot is the framebuffer as the palette PNG file
// snapPath.N.png instead, N counting these files from 0.  A snapshot that
// cannot be written ends the process with a message and exit code 1.
std::unique_ptr<Backend> MakeHeadlessBackend(std::vector<ScriptStep> steps, std::string snapPath,
                                             GraphicsAdapter graphics);


// Whether snapshots can be appended to the file at path (it is created when
// missing); false with "cannot write CVSU_SNAP file ...: reason" in error.
bool CheckSnapFile(const std::string& path, std::string& error);

}  // namespace pc
