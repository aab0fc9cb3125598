// The machine's settings read from the environment: the working directory,
// CVSU_DRIVES, PATH, CVSU_CLOCK, CVSU_ADAPTER and NO_COLOR.
#pragma once

#include <string>

#include "platform/core/machine.h"

namespace pc {

// False, with the message in error, when CVSU_CLOCK is set (not empty) and
// is no valid date and time.
bool CheckClockSetting(std::string& error);

// The machine settings from the environment: C: is the working directory,
// CVSU_DRIVES, PATH, CVSU_CLOCK, and a monochrome adapter with NO_COLOR or
// CVSU_ADAPTER=mono (or when the caller says the terminal has no colours).
MachineConfig ConfigFromEnvironment(bool terminalHasColour);

// The graphics adapter CVSU_ADAPTER asks for on a colour or mono screen.
GraphicsAdapter GraphicsFromEnvironment(bool mono);

}  // namespace pc
