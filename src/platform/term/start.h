// Starting the machine a program runs on: headless when CVSU_KEYS is set,
// otherwise the terminal.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/machine.h"

namespace pc {

// What a program prints for "--help" and "--version".
struct ProgramInfo {
  std::string_view name;         // for messages: "cvsu"
  std::string_view versionLine;  // "cvsu 2.33\n"
  std::string_view usage;        // the whole usage text
};

// Prints text (the usage or the version line) on standard output and ends
// the process with exit code 0, or with a message on standard error and
// exit code 1 when standard output does not take it.
[[noreturn]] void PrintInfo(const ProgramInfo& info, std::string_view text);

// Ends the process with exit code 2: "NAME: message" and the usage text on
// standard error.
[[noreturn]] void RefuseCommandLine(const ProgramInfo& info, std::string_view message);

// When the first argument is "--help"/"-h" or "--version"/"-V", prints the
// usage text or the version line as PrintInfo does.  Returns for every
// other command line; no terminal has been touched.
void AnswerInfoOption(int argc, char** argv, const ProgramInfo& info);

// Opens /dev/null onto each closed standard descriptor (0, 1, 2), so that
// no file or directory the program opens later takes one of their places.
// Without /dev/null the process ends at once with exit code 1.
void GuardStandardDescriptors();

// Builds the machine from the environment, first guarding the standard
// descriptors.  A key script with an unknown key name ends the process with
// a message and exit code 2; an invalid CVSU_CLOCK, or a CVSU_SNAP file that
// cannot be written, with a message and exit code 1.
std::unique_ptr<Machine> StartMachine();

// The terminal backend (ncursesw), drawn on standard output when it is a
// terminal and on /dev/tty otherwise; with no terminal at all the process
// ends with a message and exit code 1.  hasColour tells whether the
// terminal shows colours; the backend takes the terminal over at once.
std::unique_ptr<Backend> MakeTerminalBackend(bool& hasColour);

}  // namespace pc
