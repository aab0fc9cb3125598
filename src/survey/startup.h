// The survey program's start, main command loop and end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/machine.h"
#include "survey/program.h"

namespace survey {

// How the extension window ended: closed, or asking to be opened again on
// the same directory, whose entries changed (a file was deleted).
enum class ExtensionOutcome { Closed, Reopen };

// What the main loop runs for each command key.  Each command restores
// whatever it draws over.  Extension gets the highlighted row and the
// enumeration mask of its directory (full path + "\*.*"); on Reopen the
// map is drawn again as it stood and the same row opened at once.
// Changes (F6, with --compare) answers the map row to put the bar on, or 0
// to leave it where it is.
struct MainCommands {
  std::function<void(Program&)> Help, PieChart, Duplicates, Summary;
  std::function<ExtensionOutcome(Program&, int row, const std::string& mask)> Extension;
  std::function<int32_t(Program&)> Changes;
};

// Commands that open no screen, for a survey run without the windows above
// this folder (the program fills them in from details and reports): each
// leaves the map as it is, and Enter shows the main hint line as when a
// directory holds no entry.
MainCommands DefaultCommands();

// The whole run: start-up, title screen and scan, main screen, main loop,
// shut-down.  args are the command-line arguments after the program name;
// commands are the main loop's commands (DefaultCommands, or a test's).
[[noreturn]] void RunSurvey(pc::Machine& m, const std::vector<std::string>& args,
                            const MainCommands& commands);

// Size of the largest block of memory the program can get, up to want bytes.
int64_t LargestFreeBlock(int64_t want);

// Ends the program with exit code 0 and the memory message when largest is
// below the 3,036 bytes the program needs; returns otherwise.
void CheckMemory(pc::Machine& m, int64_t largest);

// What the command line and the CVSU_LIMITS setting ask of the tables: the
// limits lifted by a first argument "--all" (taken off the arguments) or by
// the setting "none"; any other value of the setting is an error for the
// message that ends the program.
struct LimitsChoice {
  bool lifted = false;
  std::vector<std::string> args;  // the arguments without "--all"
  std::string error;
};
LimitsChoice ChooseLimits(const std::vector<std::string>& args, const char* setting);

// What the arguments left by ChooseLimits and the CVSU_NAMES setting ask of
// the names shown: long names with a first argument "--long-names" (taken
// off the arguments) or the setting "long"; "short" or empty keeps the DOS
// names; any other value is an error for the message that ends the program.
struct NamesChoice {
  bool longNames = false;
  std::vector<std::string> args;  // the arguments without "--long-names"
  std::string error;
};
NamesChoice ChooseNames(const std::vector<std::string>& args, const char* setting);

// Start-up up to the main screen: the limits chosen (or the program ended
// on a bad setting), screen saved, title, colour record, drive
// choice, scan, post-passes, wait flag and main screen.
void StartUp(Program& p, const std::vector<std::string>& args);

class DirLister;

// The scan of the survey drive from the lister's listings, with its
// progress in the title screen's panel; then the notices for a full table
// and for directories that could not be read (each waits for a key), and
// the two passes that complete the table.  Ends the program with exit code
// 1 and a message when the drive's root cannot be listed at all or memory
// runs out.
void ScanDrive(Program& p, DirLister& lister);

// The drive to survey from the command line (first character of the first
// argument): taken only when its root lists, it can be selected and is
// ready; otherwise the current drive, silently.
void ChooseDrive(Program& p, const std::vector<std::string>& args);

// The main loop: calls the list on the map rows and dispatches its key
// until Esc.
void MainLoop(Program& p, const MainCommands& commands);

// "   Standby...   " blinking white on black at column 32, row 25; the
// colours in use before it stay in use.
void ShowStandby(Program& p);

// Makes the Standby notice's colours, blinking white on black, the current
// ones: the texts that stand beside the notice on row 25 use them too.
void UseStandbyColours(Program& p);

// Restores the user's screen, cursor and drive and ends with exit code 0.
[[noreturn]] void ShutDown(Program& p);

}  // namespace survey
