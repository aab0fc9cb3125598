// cvsu's scan file commands that draw no screen: "--export FILE" and
// "--compare OLD --report".  Each returns the program's exit code.
#pragma once

#include "survey/commandline.h"

namespace cvsu {

// Makes the files the scan file options name absolute, so that they keep
// meaning what they meant once a directory argument has become the current
// directory.
void AnchorFiles(survey::CommandLine& line);

int RunExport(const survey::CommandLine& line);
int RunCompareReport(const survey::CommandLine& line);

}  // namespace cvsu
