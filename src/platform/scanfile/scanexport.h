// An export: the walk of a host directory written as a scan file, into a
// temporary file beside the one named that takes its name only once it is
// complete, or to standard output.  The file being written is no part of
// the tree it describes.
#pragma once

#include <string>

#include "platform/scanfile/scanwalk.h"

namespace scanfile {

struct ExportRequest {
  std::string root;   // the host directory to scan
  std::string file;   // where to write; "-" for standard output
  std::string progname, progver;
  bool progress = false;  // a progress line on standard error (a terminal)
};

struct ExportResult {
  bool ok = false;
  std::string error;  // why nothing (complete) was written
  WalkCounts counts;
};

ExportResult ExportScan(const ExportRequest& request);

}  // namespace scanfile
