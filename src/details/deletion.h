// What the delete dialog tells of a removal besides its own lines: the
// account's line, and the hint line when the deletion journal failed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/removal.h"
#include "survey/program.h"

namespace details {

// The account's line for a removal: the host path (shown) and size taken
// before the file went, or the reason it stayed; after the first removal
// the account closes with the note that the map's figures are the first
// scan's.
void AccountForRemoval(survey::Program& p, const std::string& shown, int64_t size,
                       const pc::Removal& r);

// When the journal could not be opened (nothing was removed): says so in
// the account and on the hint line, waits for a key and gives the hint line
// back; true then.
bool JournalStopped(survey::Program& p, const std::string& shown, const pc::Removal& r);

// When the file is gone but the journal could not record it: says so in
// the account and on the hint line, waits for a key and gives the hint
// line back.
void TellUnrecorded(survey::Program& p, const std::string& shown, const pc::Removal& r);

}  // namespace details
