// The survey program's command line, read before the machine is built:
// its options and the one argument that says what to survey.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace survey {

struct CommandLine {
  bool help = false, version = false, all = false;
  bool trash = false;      // --trash: a deleted file goes to the desktop trash
  bool longNames = false;  // --long-names
  bool quiet = false;      // CVSU_QUIET=1: no account on standard error
  std::string target;      // the one argument that is no option; empty: none
  std::string error;       // what is wrong; the usage follows it, exit code 2
  std::string settingError;  // a bad CVSU_QUIET: exit code 2 without the usage
  // Scan files: "--export FILE" writes the drive's scan ("-" standard
  // output) and draws no screen; "--import FILE" surveys the scan in FILE
  // ("-" standard input) in place of a drive; "--compare OLD --report"
  // prints what changed since the scan in OLD.  Empty when not given.
  std::string exportFile, importFile, compareFile;
  bool report = false;
};

// Reads the arguments after the program name: "--help"/"-h",
// "--version"/"-V", "--all"/"-a", "--trash" and "--long-names" before or
// after the one argument that is no option; "--" ends the options.
// "--export FILE", "--import FILE", "--compare OLD" (also "--export=FILE")
// and "--report" as above.  An unknown option, a missing file, a second
// argument, "--export" with "--import" or "--compare", "--import" with a
// drive or directory, or
// "--report" without "--compare" is an error.  quietSetting is CVSU_QUIET: "1" quiet, unset or
// empty not, any other value a setting error.
CommandLine ReadCommandLine(const std::vector<std::string>& args, const char* quietSetting);

// Whether the argument names a drive: one letter, alone or followed by ":"
// and anything after it ("a", "A:", "a:\games").
bool IsDriveArgument(std::string_view arg);

// What the one argument means when it names no drive: an existing directory
// (links followed, as cd does), which becomes the current directory so that
// it is surveyed as C:.  Otherwise the message that ends the program
// ("no such directory: ARG", "not a directory: ARG").
bool EnterDirectoryArgument(const std::string& arg, std::string& error);

// The arguments the run takes from the command line: "--all" first when
// asked for, then "--long-names" when asked for, then the drive when the
// argument names one.
std::vector<std::string> RunArguments(const CommandLine& line);

}  // namespace survey
