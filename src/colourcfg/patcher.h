// The configurator's file work: opening the survey program's executable at
// the start, and writing the chosen digits into its colour record at the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/machine.h"
#include "screenutil/screenutil.h"

namespace colourcfg {

// The executable is looked for under this name in the current directory.
constexpr char kTargetName[] = "CVSU.exe";
// How much of the file's start is read to find the record.
constexpr uint32_t kPatchBufferSize = 55000;

// CVSU.EXE while it is open.
struct TargetFile {
  uint16_t handle = 0;
  bool open = false;
};

// What writing the digits came to; error is the DOS error code of a failed
// read or write.  Replaced: the name CVSU.EXE no longer means the file
// opened at the start (another file was put in its place meanwhile).
enum class PatchOutcome { Done, ReadFailed, NoRecord, Replaced, WriteFailed };
struct PatchResult {
  PatchOutcome outcome = PatchOutcome::Done;
  uint16_t error = 0;
};

// Reads the first 55,000 bytes of the open file, finds the record's marker
// at an offset the configurator searches, and writes the 26 digits behind it
// (those bytes only, at their own offsets), then commits and closes the file.
// NoRecord when there is no marker there, or when its digits would run past
// the end of the file, and Replaced when the open file is no longer the one
// named CVSU.EXE: the file is closed and nothing is written.  A commit or
// close that fails is a failed write.
PatchResult WriteRecordDigits(pc::DosFileSystem& dos, TargetFile& file, std::string_view digits);

// Opens CVSU.EXE for reading and writing.  Returns only when it is open;
// otherwise says why on the screen and ends the program (exit code 0).
void OpenTargetFile(pc::Machine& m, su::ScreenUtil& su, TargetFile& file);

// Writes the digits into the open file and closes it.  Returns only when
// that worked; otherwise says why on the screen and ends the program.
void PatchExecutable(pc::Machine& m, su::ScreenUtil& su, TargetFile& file,
                     std::string_view digits);

}  // namespace colourcfg
