// The machine's settings read from the environment.
#include "platform/core/environment.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/core/account.h"
#include "platform/core/headless.h"

namespace pc {

namespace {

// An unset variable reads as the empty string, so callers compare values without checking for
// null.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// An XDG base directory: the setting when it is an absolute path, else
// below HOME (when that is one), else empty.
std::string BaseDirectory(const char* setting, const char* belowHome) {
  // Example: with XDG_DATA_HOME unset or relative and HOME=/home/u, the result is
  // /home/u/.local/share.
  const std::string own = Env(setting), home = Env("HOME");
  if (!own.empty() && own[0] == '/') return own;
  if (!home.empty() && home[0] == '/') return home + belowHome;
  return {};
}

}  // namespace

bool CheckClockSetting(std::string& error) {
  const char* clock = std::getenv("CVSU_CLOCK");
  // An unset or empty CVSU_CLOCK passes; any other value must be accepted by ParseClock.
  if (clock == nullptr || *clock == 0 || ParseClock(clock)) return true;
  error = "CVSU_CLOCK: not a valid date and time: " + ShownHostText(clock) +
          " (want YYYY-MM-DD HH:MM, years " + std::to_string(kFirstClockYear) + ".." +
          std::to_string(kLastClockYear) + ")";
  return false;
}

MachineConfig ConfigFromEnvironment(bool terminalHasColour) {
  MachineConfig c;
  char buf[4096];
  // When getcwd fails, for instance on a path longer than the buffer, startDir stays empty.
  if (getcwd(buf, sizeof buf)) c.startDir = buf;
  c.drives = Env("CVSU_DRIVES");
  c.hostPath = Env("PATH");
  const std::string adapter = Env("CVSU_ADAPTER");
  // Colour is off when the terminal lacks it, NO_COLOR is set to anything non-empty, or
  // CVSU_ADAPTER is "mono".
  c.mono = !terminalHasColour || *Env("NO_COLOR") != 0 || adapter == "mono";
  const char* clock = std::getenv("CVSU_CLOCK");
  if (clock != nullptr && *clock != 0) c.fixedClock = ParseClock(clock);
  // readlink does not terminate the text, so n gives the length; on failure executable stays
  // empty.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) c.executable.assign(buf, static_cast<size_t>(n));
  return c;
}

bool DeletionFromEnvironment(DeletionSettings& out, std::string& error) {
  const std::string mode = Env("CVSU_DELETE"), journal = Env("CVSU_JOURNAL");
  // Both settings are checked before anything is written, so out is left unchanged on error.
  if (mode != "" && mode != "delete" && mode != "trash") {
    error = "CVSU_DELETE: unknown value " + ShownHostText(mode) + " (want delete or trash)";
    return false;
  }
  if (journal != "" && journal != "on" && journal != "off") {
    error = "CVSU_JOURNAL: unknown value " + ShownHostText(journal) + " (want on or off)";
    return false;
  }
  out.toTrash = mode == "trash";
  // The journal is kept unless CVSU_JOURNAL is exactly "off".
  out.keepJournal = journal != "off";
  out.dataHome = BaseDirectory("XDG_DATA_HOME", "/.local/share");
  const std::string state = BaseDirectory("XDG_STATE_HOME", "/.local/state");
  // Without a state directory the journal path stays empty.
  out.journal = state.empty() ? state : state + "/cvsu/deleted.log";
  return true;
}

GraphicsAdapter GraphicsFromEnvironment(bool mono) {
  const std::string adapter = Env("CVSU_ADAPTER");
  // "ega" selects EGA; any other value, including none, selects VGA.
  if (mono || adapter == "cga") return GraphicsAdapter::None;
  if (adapter == "ega") return GraphicsAdapter::Ega;
  return GraphicsAdapter::Vga;
}

}  // namespace pc
