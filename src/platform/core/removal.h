// Removing the file a user confirmed: deleted for good or moved to the
// desktop trash, as the machine's deletion settings say, with the journal
// opened before and its line appended after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/machine.h"

namespace pc {

// How the journal fared around a removal.
enum class JournalState : uint8_t {
  Off,        // no journal is kept
  Recorded,   // the line is on the disk (or nothing was removed to record)
  Unopened,   // the journal could not be opened: nothing was removed
  Unwritten,  // the file is gone but its line may not have reached the disk
};

struct Removal {
  bool trashed = false;  // the settings ask for the trash rather than deletion
  uint16_t result = 0;   // the DOS error of the deletion or move; 5 when Unopened
  JournalState journal = JournalState::Off;
  std::string journalError;  // why, for Unopened and Unwritten
};

// Removes the file at the DOS path, whose size as listed is size: opens the
// journal (when kept) first and removes nothing if that fails; then
// deletes the file (Delete) or moves it to the trash (MoveToTrash) and,
// when that worked, appends its line to the journal.
Removal RemoveFile(Machine& m, std::string_view path, int64_t size);

}  // namespace pc
