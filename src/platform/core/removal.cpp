// Removing a confirmed file, between the journal's opening and its line.
#include "platform/core/removal.h"

#include <unistd.h>

#include <ctime>

#include "platform/core/journal.h"

namespace pc {

Removal RemoveFile(Machine& m, std::string_view path, int64_t size) {
  const DeletionSettings& settings = m.config.deletion;
  Removal r;
  r.trashed = settings.toTrash;
  int journal = -1;
  JournalEntry entry{settings.toTrash, size, {}, {}};
  // The journal is opened before anything is removed, so a journal that cannot be opened leaves
  // the file in place, with result AccessDenied.
  if (settings.keepJournal) {
    journal = OpenJournal(settings.journal, r.journalError);
    if (journal < 0) {
      r.journal = JournalState::Unopened;
      r.result = doserr::AccessDenied;
      return r;
    }
    // The host path is read while the file still exists.
    entry.hostPath = m.dos.HostPathOf(path);
  }
  // MoveToTrash fills the entry's trashedAt for the journal line.
  r.result = settings.toTrash ? m.dos.MoveToTrash(path, settings.dataHome, entry.trashedAt)
                              : m.dos.Delete(path);
  if (journal < 0) return r;
  r.journal = JournalState::Recorded;
  // A failed removal has nothing to record; the journal is closed and its state stays Recorded.
  if (r.result != doserr::Ok) {
    close(journal);
  } else if (!AppendToJournal(journal, JournalLine(entry, std::time(nullptr)), r.journalError)) {
    r.journal = JournalState::Unwritten;
  }
  return r;
}

}  // namespace pc
