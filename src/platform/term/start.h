// Starting the machine a program runs on: headless when CVSU_KEYS is set,
// otherwise the terminal.
#pragma once

#include <memory>

#include "platform/core/machine.h"

namespace pc {

// Builds the machine from the environment.  A key script with an unknown key
// name ends the process with a message and exit code 2.
std::unique_ptr<Machine> StartMachine();

// The terminal backend (ncursesw).  hasColour tells whether the terminal
// shows colours; the backend takes the terminal over at once.
std::unique_ptr<Backend> MakeTerminalBackend(bool& hasColour);

}  // namespace pc
