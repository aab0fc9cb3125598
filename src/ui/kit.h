// The window kit's DOS utilities: searching a file along a path variable,
// testing whether a drive is ready and selecting a drive.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/dos.h"

namespace pc {

// Searches fileName (reduced to its part after the last "\" or ":") in each
// ";"-separated directory of pathVariableValue, in order.  The current
// directory is NOT tried first: a surveyed directory could hold a program
// named like the one searched for.  A candidate exists when find first with
// the attribute mask attr::Any finds it; fullPath then holds it (at most 79
// characters; longer candidates are skipped).  False (fullPath empty) when
// no directory holds it.
bool KitSearchPath(DosFileSystem& dos, const std::string& pathVariableValue,
                   std::string_view fileName, std::string& fullPath);

// KitSearchPath for a program to start: a candidate also exists when it
// names a symbolic link that PathProgramHostPath (machine.h) would start or
// refuse (so that a refused link is reported, not passed over).
bool KitSearchProgram(DosFileSystem& dos, const std::string& pathVariableValue,
                      std::string_view fileName, char guarded, std::string& fullPath);

// Drive status of a letter (upper-cased first): 0 ready, 1 invalid drive.
// Mapped drives are fixed disks, ready without being read.
uint8_t KitDriveStatus(DosFileSystem& dos, char letter);
bool KitDriveReady(DosFileSystem& dos, char letter);

// Makes the drive current when it is ready; gives the number of logical
// drives (the highest drive letter that is mapped, A = 1).
int KitSelectDrive(DosFileSystem& dos, char letter);

// The kit's array sort: orders the fixed-size elements of an array by a
// comparison routine that tells whether a comes before b.  Elements that
// compare equal keep their order, so a second sort on another key leaves the
// first key's order within its ties.
template <typename T, typename Before>
void KitSortArray(std::span<T> items, Before before) {
  std::stable_sort(items.begin(), items.end(), before);
}

}  // namespace pc
