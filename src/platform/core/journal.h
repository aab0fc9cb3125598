// The deletion journal: one line for each file deleted or moved to the
// trash, appended to a file of the user's and synced, so that a deletion
// can be reconstructed afterwards.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace pc {

// What one line of the journal records.
struct JournalEntry {
  bool trashed = false;   // moved to the trash; else deleted for good
  int64_t size = 0;       // bytes
  std::string hostPath;   // where the file was
  std::string trashedAt;  // where it is in the trash (trashed only)
};

// The line for an entry made at now: local time in ISO 8601 with its
// offset, "deleted" or "trashed", the size, the host path percent-encoded
// as a .trashinfo file holds it and, when trashed, the path in the trash
// encoded the same way; separated by tabs, ended by a line end.
std::string JournalLine(const JournalEntry& entry, time_t now);

// Opens the journal file at path for appending, making its missing
// directories with mode 0700 and the file with mode 0600.  Only a regular
// file is taken, never through a link in its last component.  The
// descriptor, or -1 with the reason in error.
int OpenJournal(const std::string& path, std::string& error);

// Appends line in one write and syncs it, then closes fd; false with the
// reason in error when the line may not have reached the disk.
bool AppendToJournal(int fd, const std::string& line, std::string& error);

}  // namespace pc
