// The account's lines and the hint line's notices of a removal.
#include "details/deletion.h"

#include "details/windows.h"
#include "platform/core/account.h"
#include "survey/account.h"

namespace details {

namespace {

// Only a size of exactly 1 takes the singular, so 0 reads as "0 bytes".
std::string Bytes(int64_t size) {
  return su::LongToGroupedText(size) + (size == 1 ? " byte" : " bytes");
}

// A notice on the hint line until a key is pressed.
void HintUntilKey(survey::Program& p, std::string_view notice) {
  // Afterwards the hint line shows DetailHint, not whatever stood there before the notice.
  su::ShowHintLine(p.su, notice);
  pc::BiosReadKey(p.m);
  su::ShowHintLine(p.su, DetailHint());
}

std::string JournalShown(const survey::Program& p) {
  return pc::ShownHostText(p.m.config.deletion.journal);
}

}  // namespace

// The caller passes the shown path and the size taken before the removal. A failure only adds the
// reason to the account. A success also sets the account's closing note each time, with the same
// text, so only one note stands however many files go.
void AccountForRemoval(survey::Program& p, const std::string& shown, int64_t size,
                       const pc::Removal& r) {
  if (r.result != pc::doserr::Ok) {
    // A move to trash that fails with NotSameDevice is told as no trash on that file system; any
    // other failure uses the DOS error text.
    const std::string reason = r.result == pc::doserr::NotSameDevice && r.trashed
                                   ? "no trash on its file system"
                                   : DosErrorText(r.result);
    survey::Tell(p, (r.trashed ? "not moved to trash " : "not deleted ") + shown + ": " + reason);
    return;
  }
  survey::Tell(p, (r.trashed ? "moved to trash " : "deleted ") + shown + " (" + Bytes(size) + ")");
  p.m.account.SetClosing(
      "cvsu: the map and CUM. SIZE still show the first scan's figures; run cvsu again to refresh");
}

// Only an unopened journal stops the removal; in every other journal state this returns false so
// the caller goes on.
bool JournalStopped(survey::Program& p, const std::string& shown, const pc::Removal& r) {
  if (r.journal != pc::JournalState::Unopened) return false;
  survey::Tell(p, (r.trashed ? "not moved to trash " : "not deleted ") + shown +
                      ": the journal " + JournalShown(p) + " cannot be opened: " + r.journalError);
  su::Tone(p.su, 111, 111);
  HintUntilKey(p, std::string(" The deletion journal cannot be opened - nothing ") +
                     (r.trashed ? "moved" : "deleted") + " - hit any key");
  return true;
}

// This fires only when the journal was opened but not written, and it sounds no tone, unlike
// JournalStopped.
void TellUnrecorded(survey::Program& p, const std::string& shown, const pc::Removal& r) {
  if (r.journal != pc::JournalState::Unwritten) return;
  survey::Tell(p, "the journal " + JournalShown(p) + " did not record " + shown + ": " +
                      r.journalError);
  HintUntilKey(p, r.trashed ? " Moved to trash, but the journal could not record it - hit any key"
                            : " Deleted, but the journal could not record it - hit any key");
}

}  // namespace details
