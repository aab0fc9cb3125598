// The survey program's lines for the account on standard error (see
// platform/core/account.h): host paths as it shows them, and the lines that
// start with the program's name.
#pragma once

#include <string>
#include <string_view>

#include "survey/program.h"

namespace survey {

// The ending of a line about a table bound.
inline constexpr char kAllShowsThem[] = "; cvsu --all shows them all";

// The host path behind a DOS path (a drive "C:", a directory or a file), as
// the account shows it; the DOS path itself when nothing is behind it.
std::string ShownHostPath(Program& p, std::string_view dosPath);

// The host path of the file name in the directory dir (a DOS path; empty:
// the current directory), whether or not it exists yet.
std::string ShownHostPathIn(Program& p, std::string_view dir, std::string_view name);

// "cvsu: " and text as a line of the account; TellOnce only the first time
// key is given in a run.
void Tell(Program& p, std::string_view text);
void TellOnce(Program& p, std::string_view key, std::string_view text);

}  // namespace survey
