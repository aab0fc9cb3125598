// Chooses between the headless machine and the terminal, after checking
// the standard descriptors and the settings a run depends on.
#include "platform/term/start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/account.h"
#include "platform/core/environment.h"
#include "platform/core/headless.h"
#include "platform/term/sigrestore.h"

namespace pc {

namespace {

// Tells why the program cannot start and ends it; no terminal is taken yet.
[[noreturn]] void Refuse(const std::string& message, int code) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(code);
}

}  // namespace

void PrintInfo(const ProgramInfo& info, std::string_view text) {
  // A closed or full standard output is a failure, never an empty success.
  errno = 0;
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int error = errno;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                 static_cast<int>(info.name.size()), info.name.data(),
                 error ? std::strerror(error) : "write error");
    std::_Exit(1);
  }
  std::exit(0);
}

void RefuseCommandLine(const ProgramInfo& info, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n%.*s", static_cast<int>(info.name.size()), info.name.data(),
               static_cast<int>(message.size()), message.data(),
               static_cast<int>(info.usage.size()), info.usage.data());
  std::exit(2);
}

void AnswerInfoOption(int argc, char** argv, const ProgramInfo& info) {
  if (argc < 2) return;
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") PrintInfo(info, info.usage);
  if (first == "--version" || first == "-V") PrintInfo(info, info.versionLine);
}

void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) _exit(1);  // no /dev/null: nothing safe to stand in
  }
}

std::unique_ptr<Machine> StartMachine() {
  GuardStandardDescriptors();
  std::string error;
  if (!CheckClockSetting(error)) Refuse(error, 1);
  if (const char* keys = std::getenv("CVSU_KEYS")) {
    std::vector<ScriptStep> steps;
    std::string bad;
    if (!ParseKeyScript(keys, steps, bad))
      Refuse("CVSU_KEYS: unknown key name " + ShownHostText(bad), 2);
    const char* snapSetting = std::getenv("CVSU_SNAP");
    const std::string snap = snapSetting ? snapSetting : "";
    if (!snap.empty() && !CheckSnapFile(snap, error)) Refuse(error, 1);
    MachineConfig config = ConfigFromEnvironment(true);
    ArmSignalRestore(-1, termios{});  // no terminal: only the clean-up a signal needs
    auto backend =
        MakeHeadlessBackend(std::move(steps), snap, GraphicsFromEnvironment(config.mono));
    auto machine = std::make_unique<Machine>(config, std::move(backend));
    machine->account.Publish();
    return machine;
  }
  bool hasColour = true;
  auto backend = MakeTerminalBackend(hasColour);
  MachineConfig config = ConfigFromEnvironment(hasColour);
  auto machine = std::make_unique<Machine>(config, std::move(backend));
  machine->account.Publish();  // the signal path writes it too
  return machine;
}

}  // namespace pc
