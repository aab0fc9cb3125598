// The directory scan: walks every directory of the drive into the tables,
// showing its progress in the title screen's panel, and the two passes that
// complete the table afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/dos.h"
#include "survey/dirlister.h"
#include "survey/program.h"

namespace survey {

// The scan reads its listings through a DirLister (survey/dirlister.h).

// The scan's own state between recursive calls.
struct ScanState {
  Program& p;
  DirLister& lister;
  int depth = 0;        // 0 before the root is entered
  bool hidden = false;  // the directory about to be entered is hidden
};

// Scans path (a drive "C:" or a directory "C:\DOS") with mask "\*.*" and
// the attribute mask, adding its row and recursing into subdirectories.
void ScanDirectory(ScanState& s, std::string_view path, std::string_view mask, uint16_t attributes);

// Percent of the drive (driveSize bytes) and of all bytes found, per row.
void ComputePercentages(DirTable& table, int64_t driveSize);

// Puts the corner characters into the tree texts.
void FinishTreeLines(DirTable& table);

}  // namespace survey
