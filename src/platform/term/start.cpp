// Chooses between the headless machine and the terminal.
#include "platform/term/start.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/headless.h"

namespace pc {

std::unique_ptr<Machine> StartMachine() {
  if (const char* keys = std::getenv("CVSU_KEYS")) {
    std::vector<ScriptStep> steps;
    std::string bad;
    if (!ParseKeyScript(keys, steps, bad)) {
      std::fprintf(stderr, "CVSU_KEYS: unknown key name %s\n", bad.c_str());
      std::exit(2);
    }
    MachineConfig config = ConfigFromEnvironment(true);
    const char* snap = std::getenv("CVSU_SNAP");
    auto backend = MakeHeadlessBackend(std::move(steps), snap ? snap : "",
                                       GraphicsFromEnvironment(config.mono));
    return std::make_unique<Machine>(config, std::move(backend));
  }
  bool hasColour = true;
  auto backend = MakeTerminalBackend(hasColour);
  MachineConfig config = ConfigFromEnvironment(hasColour);
  return std::make_unique<Machine>(config, std::move(backend));
}

}  // namespace pc
