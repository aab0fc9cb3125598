// cvsu's scan file options: "--export FILE" and "--compare OLD --report",
// which draw no screen and return the program's exit code, and
// "--import FILE" and "--compare OLD", which change the survey.
#pragma once

#include <memory>
#include <string>

#include "platform/core/machine.h"
#include "platform/core/volume.h"
#include "survey/changes.h"
#include "survey/commandline.h"
#include "survey/startup.h"

namespace cvsu {

// Makes the files the scan file options name absolute, so that they keep
// meaning what they meant once a directory argument has become the current
// directory.
void AnchorFiles(survey::CommandLine& line);

int RunExport(const survey::CommandLine& line);

// What the scan file options bring to a survey: the scan of "--import
// FILE" as a drive, and the rows of the CHANGES window of "--compare OLD".
struct SurveyScans {
  std::unique_ptr<pc::Volume> imported;
  std::shared_ptr<survey::ChangeList> changes;
};

// Reads them before the machine starts (the drive walked on the host for
// the compare, unless a scan is imported); false with the message when a
// file cannot be read or is no scan.
bool PrepareSurvey(const survey::CommandLine& line, SurveyScans& scans, std::string& error);
// Puts an imported scan under C: and the directory the program was started
// in under D:, where F2 and F5 then write their files; F6 opens the CHANGES
// window.
void UseInSurvey(pc::Machine& m, SurveyScans& scans, survey::MainCommands& commands);
int RunCompareReport(const survey::CommandLine& line);

}  // namespace cvsu
