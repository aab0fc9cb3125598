// The machine's settings read from the environment.
#include "platform/core/environment.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/core/account.h"
#include "platform/core/headless.h"

namespace pc {

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

bool CheckClockSetting(std::string& error) {
  const char* clock = std::getenv("CVSU_CLOCK");
  if (clock == nullptr || *clock == 0 || ParseClock(clock)) return true;
  error = "CVSU_CLOCK: not a valid date and time: " + ShownHostText(clock) +
          " (want YYYY-MM-DD HH:MM, years " + std::to_string(kFirstClockYear) + ".." +
          std::to_string(kLastClockYear) + ")";
  return false;
}

MachineConfig ConfigFromEnvironment(bool terminalHasColour) {
  MachineConfig c;
  char buf[4096];
  if (getcwd(buf, sizeof buf)) c.startDir = buf;
  c.drives = Env("CVSU_DRIVES");
  c.hostPath = Env("PATH");
  const std::string adapter = Env("CVSU_ADAPTER");
  c.mono = !terminalHasColour || *Env("NO_COLOR") != 0 || adapter == "mono";
  const char* clock = std::getenv("CVSU_CLOCK");
  if (clock != nullptr && *clock != 0) c.fixedClock = ParseClock(clock);
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) c.executable.assign(buf, static_cast<size_t>(n));
  return c;
}

GraphicsAdapter GraphicsFromEnvironment(bool mono) {
  const std::string adapter = Env("CVSU_ADAPTER");
  if (mono || adapter == "cga") return GraphicsAdapter::None;
  if (adapter == "ega") return GraphicsAdapter::Ega;
  return GraphicsAdapter::Vga;
}

}  // namespace pc
