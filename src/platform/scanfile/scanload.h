// Loading a scan file named on the command line: a path, or "-" for
// standard input, after which standard input is the terminal again (when
// there is one), so that keys can be read once the scan came through a pipe.
#pragma once

#include <string>

#include "platform/scanfile/scantree.h"

namespace scanfile {

// False with the message ("FILE: byte N: what", "cannot read FILE: why")
// when the file cannot be read or is no scan.
bool LoadScanFile(const std::string& file, ScanTree& tree, std::string& error);

}  // namespace scanfile
