// The files window: the files of one extension sorted by name or size,
// Del to delete the highlighted one (or move it to the trash) after Y/N,
// Enter to view it.
#include <algorithm>

#include "details/deletion.h"
#include "details/windows.h"
#include "survey/account.h"
#include "survey/startup.h"
#include "ui/listbrowser.h"

namespace details {

namespace {

constexpr int16_t kTop = 9, kLeft = 5, kMaxLines = 12;
constexpr int kDialogBg = su::colour::Cyan;
constexpr size_t kDialogWidth = 49;  // columns 16-64
constexpr size_t kLongNameTail = 12;  // the end of a long name a cut keeps
constexpr int kDeletedHz = 55, kDeletedMs = 500, kFailedHz = 111, kFailedMs = 111;
constexpr int kMessagePause = 999;

void ClearList(survey::Program& p, int lines) { ClearArea(p, 4, kTop, 36, kTop - 1 + lines); }

// Standby, the sort, the hint line again and the window's colours.
void SortFileRows(Details& d, SortBy by) {
  survey::ShowStandby(d.p);
  SortFileTable(d.tables.files, by);
  su::ShowHintLine(d.p.su, DetailHint());
  UseFilesColours(d.p);
}

// Headings, frame and the cleared list, in the window's colours.
void DrawFilesWindow(survey::Program& p, int lines) {
  su::WriteInverseAt(p.su, 18, 23, "F3=Sort by NAME  Del=Delete File   F5=Sort by Size");
  if (!p.MonochromeScreen) {
    UseFilesColours(p);
    pc::GotoXY(p.m, 1, 1);
    pc::Write(p.m, "*");
  }
  pc::GotoXY(p.m, 4, 7);
  pc::Write(p.m, " Filename         Size           ");
  pc::GotoXY(p.m, 4, 8);
  pc::Write(p.m, " ------------------------------- ");
  su::DrawDoubleBox(p.su, 3, 6, 37, kTop + lines);
  ClearList(p, lines);
}

// No file to list (all gone since the extension window was built): says
// so on the hint line, waits for a key and gives the hint line back.
void NoFiles(Details& d) {
  su::ShowHintLine(d.p.su, " No entry matched - hit any key");
  pc::BiosReadKey(d.p.m);
  su::ShowHintLine(d.p.su, DetailHint());
  UseExtensionColours(d.p);
}

// The full DOS path of the file on a row of the list.
std::string PathOfRow(const Details& d, int32_t item) {
  return survey::FullPath(d.p.dirs, d.row) + "\\" + d.tables.files.rows[item].Name;
}

// Puts a failure message on the dialog's second line, over the answered
// question, so that the prompt below it leaves the reason readable.
void ShowFailure(survey::Program& p, const std::string& message) {
  pc::GotoXY(p.m, 16, 4);
  pc::Write(p.m, su::LeftFilled(message, kDialogWidth));
}

// Writes the prompt on the dialog's third line and waits for Enter.
void PromptOverMessage(survey::Program& p, std::string_view prompt) {
  pc::GotoXY(p.m, 16, 5);
  pc::WriteLn(p.m, prompt);
  pc::ReadLn(p.m);
}

// The file's size as its directory lists it now; 0 when it does not list.
int64_t ListedSize(survey::Program& p, const std::string& path) {
  pc::SearchRec rec;
  return p.m.dos.FindFirst(path, pc::attr::Any, rec) == pc::doserr::Ok ? rec.size : 0;
}

// The file as the dialog names it in width: its long name when it has one
// (its beginning, "~" and its end when it is longer), else its DOS path
// shortened from the left.
std::string DialogName(const std::string& path, const std::string& longName, size_t width) {
  if (longName.empty()) return ShortenedPath(path, width);
  return su::FittedWithTail(longName, width, kLongNameTail);
}

// Tells on the dialog why the file stayed.
void TellFailure(survey::Program& p, const std::string& path, const std::string& longName,
                 uint16_t r) {
  su::Tone(p.su, kFailedHz, kFailedMs);
  if (r == pc::doserr::AccessDenied || r == pc::doserr::NotSameDevice) {
    const std::string_view tail = r == pc::doserr::AccessDenied
                                      ? " is read only - DELETE FAILED!"
                                      : " has no trash on its disk - NOT MOVED";
    ShowFailure(p, DialogName(path, longName, kDialogWidth - tail.size()) + std::string(tail));
    PromptOverMessage(p, "Hit enter to continue...              ");
  } else {
    const std::string head = "Unable to delete ", tail = " error code " + su::IntToGroupedText(r);
    ShowFailure(p, head + DialogName(path, longName, kDialogWidth - head.size() - tail.size()) +
                       tail);
    PromptOverMessage(p, std::string(20, ' '));
  }
}

// Deletes the file, or moves it to the trash, and tells how that went on
// the dialog's third line; true when it is gone.
bool DeleteAndTell(Details& d, const std::string& path, const std::string& longName) {
  survey::Program& p = d.p;
  const std::string shown = survey::ShownHostPath(p, path);
  const int64_t size = ListedSize(p, path);
  const pc::Removal r = pc::RemoveFile(p.m, path, size);
  if (JournalStopped(p, shown, r)) return false;
  AccountForRemoval(p, shown, size, r);
  if (r.result == pc::doserr::Ok) {
    const std::string_view tail = r.trashed ? " Moved to trash" : " Deleted";
    pc::Write(p.m, DialogName(path, longName, kDialogWidth - tail.size()) + std::string(tail));
    su::Tone(p.su, kDeletedHz, kDeletedMs);
    TellUnrecorded(p, shown, r);
  } else {
    TellFailure(p, path, longName, r.result);
  }
  pc::Delay(p.m, kMessagePause);
  return r.result == pc::doserr::Ok;
}

// What the window does after a key: stays open (after a sort), views the
// file under the bar, or closes, after a deletion or without one.
enum class Step { Stay, View, Close, Deleted };

// The key of one list call acted on: the sorts start the list again from
// the top; Del opens the dialog; every key but Enter and the sorts ends
// the window.
Step ActOnKey(Details& d, survey::ListSession& s, const survey::ListAnswer& a, int lines) {
  namespace k = survey::listkey;
  if (a.Key == k::F3 || a.Key == k::F5) {
    SortFileRows(d, a.Key == k::F3 ? SortBy::Name : SortBy::Size);
    s.Rewind();
    ClearList(d.p, lines);
    return Step::Stay;
  }
  if (a.Key == k::Del) {
    const FileEntry& entry = d.tables.files.rows[a.Item];
    return DeleteDialog(d, PathOfRow(d, a.Item), &entry) ? Step::Deleted : Step::Close;
  }
  return a.Key == k::Enter ? Step::View : Step::Close;
}

// The window over the screen it saves, until a key closes it; the viewer
// runs from it, and the screen comes back as it leaves.
FilesOutcome BrowseFiles(Details& d) {
  survey::Program& p = d.p;
  const FileRows& f = d.tables.files;
  const su::SavedScreen saved(p.su);
  const auto lines = static_cast<int16_t>(std::min<int>(kMaxLines, f.FileRowCount));
  DrawFilesWindow(p, lines);
  survey::ListSession s{survey::kFilesList, kTop, kLeft, kFileRowWidth, lines};
  const survey::ListRows rows{f.FileRowCount,
                              [&f](int32_t item) { return FileRowText(f, f.rows[item]); }};
  Step step = Step::Stay;
  survey::ListAnswer a;
  while (step == Step::Stay) {
    pc::SetCursorPos(p.m, 1, 1);
    a = survey::RunList(p.m, s, rows);
    step = ActOnKey(d, s, a, lines);
  }
  if (step == Step::View) BrowseFile(d, PathOfRow(d, a.Item));
  if (pc::KeyPressed(p.m)) pc::BiosReadKey(p.m);
  UseExtensionColours(p);
  return step == Step::Deleted ? FilesOutcome::Deleted : FilesOutcome::Closed;
}

}  // namespace

FilesOutcome FilesWindow(Details& d) {
  FileRows& f = d.tables.files;
  if (f.FileRowCount == 0) {
    NoFiles(d);
    return FilesOutcome::Closed;
  }
  SortFileRows(d, SortBy::Name);
  su::ShowHintLine(d.p.su, DetailHint());
  return BrowseFiles(d);
}

bool DeleteDialog(Details& d, const std::string& path, const FileEntry* entry) {
  survey::Program& p = d.p;
  const su::SavedScreen saved(p.su);
  const bool named = p.LongNames && entry != nullptr && entry->LongLength != 0;
  const std::string longName = named ? ShownFileName(d.tables.files, *entry) : std::string();
  if (!p.MonochromeScreen) pc::TextBackground(p.m, kDialogBg);
  su::DrawSingleBox(p.su, 15, 2, 65, 6);
  ClearArea(p, 16, 3, 64, 5);
  const std::string_view about =
      p.m.config.deletion.toTrash ? "About to move to trash " : "About to delete ";
  pc::GotoXY(p.m, 16, 3);
  pc::WriteLn(p.m, std::string(about) + DialogName(path, longName, kDialogWidth - about.size()));
  pc::GotoXY(p.m, 16, 4);
  const std::string_view question = "Are you Sure ? Y/N";
  const std::string size =
      named ? su::RightAligned(su::LongToGroupedText(entry->Size) + " bytes",
                               kDialogWidth - question.size())
            : std::string();
  pc::WriteLn(p.m, std::string(question) + size);
  pc::GotoXY(p.m, 16, 5);
  const uint8_t answer = pc::ReadKey(p.m);
  const bool deleted = (answer == 'Y' || answer == 'y') && DeleteAndTell(d, path, longName);
  if (!p.MonochromeScreen) pc::TextBackground(p.m, p.colours.slot[9]);
  return deleted;
}

}  // namespace details
