// Giving the user's terminal back when Ctrl-C, Ctrl-\, SIGTERM or SIGHUP
// ends the program: the handler writes prepared escape strings, puts the
// saved terminal modes back and exits with 128 + the signal's number.
#pragma once

#include <string_view>

#include <termios.h>

namespace pc {

// Installs the handlers (before curses starts, so curses keeps its hands
// off these signals) with the terminal modes to restore on fd.
void ArmSignalRestore(int fd, const termios& saved);

// The escape strings that leave screen mode; set once curses knows the
// terminal.  Longer strings than the handler can hold are cut.
void SetSignalRestoreEscapes(std::string_view escapes);

// Puts the signals' previous handlers back.
void DisarmSignalRestore();

}  // namespace pc
