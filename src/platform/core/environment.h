// The machine's settings read from the environment: the working directory,
// CVSU_DRIVES, PATH, CVSU_CLOCK, CVSU_ADAPTER, NO_COLOR, and the deletion
// settings.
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

// The deletion settings: CVSU_DELETE (unset, empty or delete: deleted for
// good; trash: moved to the desktop trash), CVSU_JOURNAL (unset, empty or
// on: the journal kept; off), the home trash below XDG_DATA_HOME (else
// ~/.local/share) and the journal $XDG_STATE_HOME/cvsu/deleted.log (else
// ~/.local/state/cvsu/deleted.log); a relative XDG_* path counts as unset.
// False, with the message in error, for any other value of the two.
bool DeletionFromEnvironment(DeletionSettings& out, std::string& error);

// The graphics adapter CVSU_ADAPTER asks for on a colour or mono screen.
GraphicsAdapter GraphicsFromEnvironment(bool mono);

}  // namespace pc
