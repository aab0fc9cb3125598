// The survey program's state for the whole run, handed to every screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colourrecord/colourrecord.h"
#include "platform/core/machine.h"
#include "screenutil/screenutil.h"
#include "survey/dirtable.h"

namespace survey {

struct SavedCursorState {
  int col = 1, row = 1;
  uint8_t start = 6, end = 7;
};

struct Program {
  explicit Program(pc::Machine& machine) : m(machine) {}
  pc::Machine& m;
  su::ScreenUtil su;
  char SurveyDrive = 'C';
  char StartDrive = 'C';
  bool MonochromeScreen = false;
  SavedCursorState SavedCursor;
  su::ScreenImage UserScreen{};  // the screen the program started on, given back at the end
  std::string ShowProgramPath;
  bool DupListSorted = false;
  bool LimitsLifted = false;  // every table holds the whole drive
  bool LongNames = false;     // the screens show the host's long names
  // Where F2 and F5 write their files: empty, the surveyed drive (its root
  // and its current directory); "D:\\" beside a scan read from a file,
  // which cannot be written to.  The first such save is told on the hint
  // line.
  std::string SaveDir;
  bool SaveDirTold = false;
  int64_t DriveTotal = 0, DriveFree = 0;  // the drive's figures as the main screen shows them
  ColourSet colours;  // all zero on a monochrome screen
  DirTable dirs;
  DupNameList dupNames;
  DupDirList dupDirs;
};

// A table's bound in this run: the program's own, or none once the limits
// are lifted.
inline int32_t TableBound(const Program& p, int32_t bound) {
  return p.LimitsLifted ? kNoBound : bound;
}

}  // namespace survey
