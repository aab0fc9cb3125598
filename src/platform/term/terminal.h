// The terminal backend: the virtual PC's screen and keyboard on a real
// terminal through ncursesw.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/machine.h"

namespace pc {

// Which terminal the backend drives and how.
struct TerminalIo {
  FILE* in = stdin;
  FILE* out = stdout;
  std::string type;            // terminal type; empty: $TERM
  bool catchSignals = true;    // give the terminal back on Ctrl-C, SIGTERM, SIGHUP
  int presentIntervalMs = 30;  // Present may skip a showing this soon after the last
  // Inside tmux or screen (TMUX or STY set); a terminal type of theirs
  // counts as well without it.
  bool multiplexer = false;
  // COLORTERM asks for 24-bit colour: the exact VGA palette on a colour screen.
  bool trueColour = false;
};

// The notice shown while the terminal is smaller than the PC screen.
// How to leave comes first, so that a narrow terminal still shows it.
inline constexpr const char* kTooSmallNotice = "Ctrl-C quits; terminal too small: need 80x25";

// Takes the terminal over.  Returns nullptr, with the reason in error, when
// curses cannot use it.  hasColour tells whether the terminal shows colours.
std::unique_ptr<Backend> OpenTerminalBackend(const TerminalIo& io, bool& hasColour,
                                             std::string& error);

}  // namespace pc
