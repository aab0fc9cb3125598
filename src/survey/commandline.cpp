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
  // Only exact spellings match, so "--all=1" or "-ah" is an unknown option.
  if (arg == "--help" || arg == "-h") line.help = true;
  else if (arg == "--version" || arg == "-V") line.version = true;
  else if (arg == "--all" || arg == "-a") line.all = true;
  else if (arg == "--long-names") line.longNames = true;
  else if (arg == "--report") line.report = true;
  else if (arg == "--trash") line.trash = true;
  else return false;
  return true;
}

// The file of an option that takes one ("--export FILE", "--export=FILE"),
// or nullptr when arg is none of them.
std::string* FileOption(std::string_view arg, CommandLine& line, std::string_view& value) {
  for (auto [name, file] : {std::pair{std::string_view("--export"), &line.exportFile},
                            std::pair{std::string_view("--import"), &line.importFile},
                            std::pair{std::string_view("--compare"), &line.compareFile}}) {
    // The character after the name must be "=", so "--exports" matches nothing, while both
    // "--export" and "--export=F" match.
    if (arg == name || (arg.substr(0, name.size()) == name && arg.size() > name.size() &&
                        arg[name.size()] == '=')) {
      // Only the "=" form fills value here; for the bare form ReadCommandLine takes the next
      // argument.
      value = arg.size() > name.size() ? arg.substr(name.size() + 1) : std::string_view();
      return file;
    }
  }
  return nullptr;
}

// What is wrong with the options taken together, or empty.
std::string CheckCombination(const CommandLine& line) {
  // The rules are checked in this order and only the first broken one is reported.
  if (!line.exportFile.empty() && !line.compareFile.empty())
    return "--export and --compare do not go together";
  if (!line.exportFile.empty() && !line.importFile.empty())
    return "--export and --import do not go together";
  if (!line.importFile.empty() && !line.target.empty())
    return "--import takes no drive or directory: the scan is the drive";
  if (line.report && line.compareFile.empty()) return "--report needs --compare";
  if (line.importFile == "-" && line.compareFile == "-")
    return "--import and --compare cannot both read standard input";
  return {};
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, const char* quietSetting) {
  CommandLine line;
  // After "--", every argument, even one starting with "-", is taken as the target.
  bool options = true, haveTarget = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string_view given;
    std::string* file = options ? FileOption(arg, line, given) : nullptr;
    if (file != nullptr) {
      // The next argument is taken whatever it looks like: "--export --all" writes to a file named
      // "--all". "--export=" and a trailing bare "--export" both leave given empty.
      if (arg.find('=') == std::string::npos && i + 1 < args.size()) given = args[++i];
      if (given.empty()) {
        line.error = arg.substr(0, arg.find('=')) + " needs a file";
        return line;
      }
      *file = given;
    } else if (options && arg == "--") {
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
  // Reached only when every argument was read without error, so this check never hides an earlier
  // message.
  line.error = CheckCombination(line);
  // A null setting is treated as unset.
  const std::string quiet = quietSetting ? quietSetting : "";
  if (quiet == "1") line.quiet = true;
  else if (!quiet.empty())
    line.settingError = "CVSU_QUIET: unknown value " + pc::ShownHostText(quiet) + " (want 1)";
  return line;
}

bool IsDriveArgument(std::string_view arg) {
  // OR with 0x20 lowers an upper-case letter, so "A:" and "a:" both give 'a'.
  const char letter = arg.empty() ? 0 : static_cast<char>(arg[0] | 0x20);
  return letter >= 'a' && letter <= 'z' && (arg.size() == 1 || arg[1] == ':');
}

bool EnterDirectoryArgument(const std::string& arg, std::string& error) {
  const std::string shown = pc::ShownHostText(arg);
  struct stat st;
  // stat follows links, so a link to a directory is accepted.
  if (stat(arg.c_str(), &st) != 0) {
    // A missing path or a part that is not a directory reads as "no such directory"; any other
    // failure, such as a denied permission, carries the system's message.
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
  // A directory target is left out because EnterDirectoryArgument has already made it the current
  // directory.
  if (IsDriveArgument(line.target)) args.push_back(line.target);
  return args;
}

}  // namespace survey
