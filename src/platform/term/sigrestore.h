// Giving the user's terminal back when a signal ends the program (Ctrl-C,
// Ctrl-\, SIGTERM, SIGHUP, SIGPIPE, an abort, a crash, ...): the handler
// removes an unfinished temporary file, writes prepared escape strings,
// puts the saved terminal modes back, writes the published account
// (platform/core/account.h) and ends the process.
#pragma once

#include <string>
#include <string_view>

#include <termios.h>

namespace pc {

// Installs the handlers (before curses starts, so curses keeps its hands
// off these signals) with the terminal modes to restore on fd.  Every
// signal whose default action ends the process is caught, unless it is
// ignored or handled already.  The handler first removes the temporary
// file of a save in progress (see ending.h).  A program fault (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) is raised again with its
// default action, so the crash stays a crash; any other signal ends the
// process with exit code 128 + its number.  With fd -1 (no terminal) there
// is nothing to restore, and every signal is raised again so.
void ArmSignalRestore(int fd, const termios& saved);

// The escape strings that leave screen mode; set once curses knows the
// terminal.  Longer strings than the handler can hold are cut.
void SetSignalRestoreEscapes(std::string_view escapes);

// Puts the signals' previous handlers back.
void DisarmSignalRestore();

// A terminfo string with its padding marks ($<5>, $<2*/>, $<.5>) taken out,
// as curses' output routine does before it sends one; the delays they ask
// for are not needed by terminal emulators.  A "$<" that does not start a
// well-formed mark stays as it is.
std::string WithoutPadding(std::string_view capability);

}  // namespace pc
