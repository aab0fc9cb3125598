// Saving the reports' text files so that a failed save never leaves a
// partly written file behind under the report's name, and telling the user
// when a save failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/dos.h"
#include "survey/program.h"

namespace reports {

// Writes content to the file dir + name (dir is "" for the current
// directory or ends in "\"): first to a temporary file of its own in the
// same directory (CVSU0000.$$$ or the next free name; another program's is
// never touched), every byte checked and committed, then renamed over any
// file of that name in one step.  Returns 0, or the DOS error; on an error
// the temporary file is gone and a file of that name is as it was.  Should
// the program end meanwhile, by a signal too, the temporary file goes.
uint16_t SaveTextFile(pc::DosFileSystem& dos, const std::string& dir, const std::string& name,
                      std::string_view content);

// The reason a save failed, in plain words ("disk full").
std::string SaveErrorWords(uint16_t code);

// The account's line for a save of the file name in dir (as SaveTextFile
// takes them) that ended with err: "wrote HOSTPATH" or "could not write
// HOSTPATH: REASON".
void AccountForSave(survey::Program& p, const std::string& dir, const std::string& name,
                    uint16_t err);

// Tells on the hint line that the file could not be saved and why, waits
// for a key, and puts the screen back as it was.
void TellSaveFailed(survey::Program& p, std::string_view name, uint16_t code);

// After a save into the program's save directory (p.SaveDir, set beside a
// scan read from a file): the first time, tells on the hint line where the
// file went, as TellSaveFailed tells.
void TellSavedElsewhere(survey::Program& p, std::string_view path);

}  // namespace reports
