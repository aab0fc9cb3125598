// The long form of a DOS path: the drive, then each component as the host
// spells it, as DOS 7's full-path call gives it in its long form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/dos.h"

namespace pc {

// The long path of an existing entry named by a DOS path ("C:\PROGRA~1"
// gives "C:\Program Files"): its drive letter, then the host's names of its
// components below the drive's root joined by "\", in the host's bytes.  A
// long path is for showing only: its names may hold "\", "*" or anything
// else a host name holds.  3 when the path names nothing, 15 for an
// invalid drive.
uint16_t LongPathOf(DosFileSystem& dos, std::string_view path, std::string& out);

}  // namespace pc
