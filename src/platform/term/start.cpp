// Chooses between the headless machine and the terminal, after checking
// the standard descriptors and the settings a run depends on.
#include "platform/term/start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/headless.h"

namespace pc {

namespace {

// Tells why the program cannot start and ends it; no terminal is taken yet.
[[noreturn]] void Refuse(const std::string& message, int code) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(code);
}

}  // namespace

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
      Refuse("CVSU_KEYS: unknown key name " + Printable(bad), 2);
    const char* snapSetting = std::getenv("CVSU_SNAP");
    const std::string snap = snapSetting ? snapSetting : "";
    if (!snap.empty() && !CheckSnapFile(snap, error)) Refuse(error, 1);
    MachineConfig config = ConfigFromEnvironment(true);
    auto backend =
        MakeHeadlessBackend(std::move(steps), snap, GraphicsFromEnvironment(config.mono));
    return std::make_unique<Machine>(config, std::move(backend));
  }
  bool hasColour = true;
  auto backend = MakeTerminalBackend(hasColour);
  MachineConfig config = ConfigFromEnvironment(hasColour);
  return std::make_unique<Machine>(config, std::move(backend));
}

}  // namespace pc
