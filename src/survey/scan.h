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

// The scan's state as it goes down the tree, and what it found wrong.
struct ScanState {
  Program& p;
  DirLister& lister;
  int depth = 0;        // 0 before the root is entered
  bool hidden = false;  // the directory about to be entered is hidden
  int unreadable = 0;   // directories whose listing failed (marked " (!)")
  uint16_t rootError = pc::doserr::Ok;  // why the root gave no listing at all
};

// Scans path (a drive "C:" or a directory "C:\DOS") with mask "\*.*" and
// the attribute mask, adding its row and then, each the moment its entry
// is met, the rows of every subdirectory below it (listed "*.*" with every
// attribute, each from its parent's listing).  However deep the tree, the
// scan needs no more stack, and no more time per directory.
// A listing that ends on any error but "no more files" marks its row with
// " (!)" and is counted in unreadable; when the root's very first entry
// fails, its error is kept in rootError.  Error 8 (not enough memory)
// throws std::bad_alloc, as running out of memory in the scan itself does:
// a partial map must never pass for a complete one.
void ScanDirectory(ScanState& s, std::string_view path, std::string_view mask, uint16_t attributes);

// Percent of the drive (driveSize bytes) and of all bytes found, per row;
// the sum of all rows is taken without overflow, so no row's share of the
// bytes found exceeds 100.
void ComputePercentages(DirTable& table, int64_t driveSize);

// Puts the corner characters into the tree texts.
void FinishTreeLines(DirTable& table);

}  // namespace survey
