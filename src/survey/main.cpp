// The survey program: starts the machine and runs the survey.
#include <string>
#include <vector>

#include "details/windows.h"
#include "platform/term/start.h"
#include "reports/duplicates.h"
#include "reports/help.h"
#include "reports/piechart.h"
#include "reports/summary.h"
#include "survey/startup.h"
#include "survey/usage.h"

int main(int argc, char** argv) {
  // Handled first, before the machine starts and before argv is copied into args.
  pc::AnswerInfoOption(argc, argv, {"cvsu", survey::kVersionLine, survey::kUsage});
  auto m = pc::StartMachine();
  // argv[0], the program name, is left out, so args holds only the arguments after it.
  std::vector<std::string> args(argv + 1, argv + argc);
  auto commands = survey::DefaultCommands();
  // The handlers from DefaultCommands are replaced one at a time before RunSurvey receives them.
  commands.Help = reports::HelpScreen;
  commands.Summary = reports::SaveSummary;
  commands.Duplicates = reports::FindDuplicates;
  commands.PieChart = reports::ShowPieChart;
  commands.Extension = details::ExtensionCommand();
  survey::RunSurvey(*m, args, commands);
}
