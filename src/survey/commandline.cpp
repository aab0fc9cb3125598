// Reading the survey program's command line and entering the directory it
// names.
#include "survey/commandline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/account.h"

namespace survey {

namespace {

// Takes an option into line; false when it is none the program knows.
bool TakeOption(std::string_view arg, CommandLine& line) {
  if (arg == "--help" || arg == "-h") line.help = true;
  else if (arg == "--version" || arg == "-V") line.version = true;
  else if (arg == "--all" || arg == "-a") line.all = true;
  else if (arg == "--long-names") line.longNames = true;
  else return false;
  return true;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, const char* quietSetting) {
  CommandLine line;
  bool options = true, haveTarget = false;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      if (!TakeOption(arg, line)) {
        line.error = "unknown option " + pc::ShownHostText(arg);
        return line;
      }
    } else if (haveTarget) {
      line.error = "one drive or directory at most, not also " + pc::ShownHostText(arg);
      return line;
    } else {
      haveTarget = true;
      line.target = arg;
    }
  }
  const std::string quiet = quietSetting ? quietSetting : "";
  if (quiet == "1") line.quiet = true;
  else if (!quiet.empty())
    line.settingError = "CVSU_QUIET: unknown value " + pc::ShownHostText(quiet) + " (want 1)";
  return line;
}

bool IsDriveArgument(std::string_view arg) {
  const char letter = arg.empty() ? 0 : static_cast<char>(arg[0] | 0x20);
  return letter >= 'a' && letter <= 'z' && (arg.size() == 1 || arg[1] == ':');
}

bool EnterDirectoryArgument(const std::string& arg, std::string& error) {
  const std::string shown = pc::ShownHostText(arg);
  struct stat st;
  if (stat(arg.c_str(), &st) != 0) {
    error = errno == ENOENT || errno == ENOTDIR
                ? "no such directory: " + shown
                : "cannot reach " + shown + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "not a directory: " + shown;
    return false;
  }
  if (chdir(arg.c_str()) != 0) {
    error = "cannot enter " + shown + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> RunArguments(const CommandLine& line) {
  std::vector<std::string> args;
  if (line.all) args.push_back("--all");
  if (line.longNames) args.push_back("--long-names");
  if (IsDriveArgument(line.target)) args.push_back(line.target);
  return args;
}

}  // namespace survey
