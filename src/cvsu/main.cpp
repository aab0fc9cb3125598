// The survey program: reads its command line, starts the machine and runs
// the survey.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cvsu/scanfiles.h"
#include "details/windows.h"
#include "platform/term/start.h"
#include "reports/duplicates.h"
#include "reports/help.h"
#include "reports/piechart.h"
#include "reports/summary.h"
#include "survey/commandline.h"
#include "survey/startup.h"
#include "survey/usage.h"

int main(int argc, char** argv) {
  const pc::ProgramInfo info{"cvsu", survey::kVersionLine, survey::kUsage};
  survey::CommandLine line = survey::ReadCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), std::getenv("CVSU_QUIET"));
  if (!line.error.empty()) pc::RefuseCommandLine(info, line.error);
  if (line.help) pc::PrintInfo(info, info.usage);
  if (line.version) pc::PrintInfo(info, info.versionLine);
  // AnchorFiles has to run before EnterDirectoryArgument below. It makes the export, import and
  // compare files absolute against the directory cvsu was started in, so entering a directory
  // argument does not change which files they name.
  cvsu::AnchorFiles(line);
  // A directory becomes the current one before the machine makes it C:.
  std::string error = line.settingError;
  if (error.empty() && !line.target.empty() && !survey::IsDriveArgument(line.target))
    survey::EnterDirectoryArgument(line.target, error);
  // A bad setting, or a directory that cannot be entered, ends the program with exit code 2 before
  // any scan file is read.
  if (!error.empty()) {
    std::fprintf(stderr, "cvsu: %s\n", error.c_str());
    return 2;
  }
  // The export and the change report draw no screen and return their own exit code before the
  // machine starts.
  if (!line.exportFile.empty()) return cvsu::RunExport(line);
  if (line.report) return cvsu::RunCompareReport(line);
  cvsu::SurveyScans scans;
  // Scan files are read, and the drive is walked for a compare, before the machine starts; a
  // failure exits with code 1.
  if (!cvsu::PrepareSurvey(line, scans, error)) {
    std::fprintf(stderr, "cvsu: %s\n", error.c_str());
    return 1;
  }
  auto m = pc::StartMachine();
  m->account.SetQuiet(line.quiet);
  auto commands = survey::DefaultCommands();
  commands.Help = [](survey::Program& p) {
    reports::HelpScreen(p.su, {p.colours, p.MonochromeScreen});
  };
  commands.Summary = reports::SaveSummary;
  commands.Duplicates = reports::FindDuplicates;
  commands.PieChart = [](survey::Program& p) { reports::ShowPieChart(p.su, p.dirs); };
  commands.Extension = details::ExtensionCommand();
  // This call must come after the commands are assigned above, because UseInSurvey wraps the
  // Summary and Duplicates set here and may add Changes.
  cvsu::UseInSurvey(*m, scans, commands);
  survey::RunSurvey(*m, survey::RunArguments(line), commands);
}
