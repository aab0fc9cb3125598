// The extension window: the entries of one directory counted by extension,
// its three sort orders, and Enter into the files of one extension.
#include <algorithm>
#include <memory>
#include <optional>

#include "details/windows.h"
#include "survey/account.h"
#include "survey/mainscreen.h"
#include "survey/startup.h"
#include "ui/listbrowser.h"

namespace details {

namespace {

constexpr int16_t kTop = 9, kLeft = 55, kMaxLines = 10;
constexpr int kCumCentre = 55, kCumRow = 5;
constexpr int kTooManyFg = su::colour::Red, kTooManyBg = su::colour::Green;
constexpr int kAfterTooManyFg = su::colour::White, kAfterTooManyBg = su::colour::Red;

// The list rectangle of a window of the given lines.
void ClearList(survey::Program& p, int lines) { ClearArea(p, 54, kTop, 76, kTop - 1 + lines); }

// Standby, the sort, the hint line again and the window's colours.
void SortExtensions(Details& d, SortBy by) {
  survey::ShowStandby(d.p);
  SortExtTable(d.tables.ext, by);
  su::ShowHintLine(d.p.su, DetailHint());
  UseExtensionColours(d.p);
}

// The cumulative size of the directory's subtree, centred over the list.
void ShowCumulativeSize(Details& d) {
  const std::string text = CumulativeSizeText(SubtreeBytes(d.p.dirs, d.row));
  su::WriteInverseAt(d.p.su, kCumCentre + (20 - static_cast<int>(text.size())) / 2, kCumRow, text);
}

// Headings, frame and the cleared list, in the window's colours.
void DrawExtensionWindow(Details& d, int lines) {
  survey::Program& p = d.p;
  su::WriteInverseAt(p.su, 18, 23, "F3=Sort by EXT   F4=Sort by Count  F5=Sort by Size");
  ShowCumulativeSize(d);
  if (!p.MonochromeScreen) {
    UseExtensionColours(p);
    pc::GotoXY(p.m, 1, 1);
    pc::Write(p.m, "*");
  }
  pc::GotoXY(p.m, 54, 7);
  pc::Write(p.m, " Ext.  Count     Size   ");
  pc::GotoXY(p.m, 54, 8);
  pc::Write(p.m, " --------------------   ");
  su::DrawSingleBox(p.su, 53, 6, 77, kTop + lines);
  ClearList(p, lines);
}

// The too-many-files notice on row 25, a tone and one key; red on green,
// or on a monochrome screen in the Standby notice's colours.
void TooManyFiles(Details& d) {
  survey::Program& p = d.p;
  if (p.MonochromeScreen) {
    survey::UseStandbyColours(p);
  } else {
    pc::TextColor(p.m, kTooManyFg);
    pc::TextBackground(p.m, kTooManyBg);
  }
  pc::GotoXY(p.m, 1, 25);
  pc::Write(p.m, ">>>>>> Too many files.. only " + su::IntToGroupedText(kMaxFileRows) +
                     " will be displayed...hit any key <<<<<<");
  su::Tone(p.su, 222, 222);
  pc::BiosReadKey(p.m);
  if (!p.MonochromeScreen) {
    pc::TextColor(p.m, kAfterTooManyFg);
    pc::TextBackground(p.m, kAfterTooManyBg);
  }
}

// The account's line for a table bound the directory's entries passed
// (once per directory and table): "HOSTDIR has more than N things".
void TellBound(Details& d, std::string_view table, const std::string& bound) {
  const std::string dir = survey::FullPath(d.p.dirs, d.row);
  survey::TellOnce(d.p, std::string(table) + ":" + dir,
                   survey::ShownHostPath(d.p, dir) + " has more than " + bound +
                       survey::kAllShowsThem);
}

// Lists the entries of the highlighted row's extension into the file rows
// and runs the files window on them.
FilesOutcome OpenFilesOf(Details& d, int32_t item) {
  survey::ShowStandby(d.p);
  const std::string& ext = d.tables.ext.rows[item].ExtText;
  FileRows& files = d.tables.files;
  ClearFileRows(files, d.p.LongNames);
  std::string mask = survey::FullPath(d.p.dirs, d.row) + "\\*.";
  if (ext != kNoExtension) mask += ext.substr(1);
  const int32_t bound = survey::TableBound(d.p, kMaxFileRows);
  bool leftOut = false;
  const uint16_t err =
      survey::ForEachFile(d.lister, mask, pc::attr::Any, [&](const pc::SearchRec& rec) {
        const int32_t before = files.FileRowCount;
        leftOut = !CollectFileRow(files, rec, bound) || leftOut;
        if (before < bound && files.FileRowCount == bound) TooManyFiles(d);
      });
  if (leftOut) TellBound(d, "files", su::IntToGroupedText(kMaxFileRows) + " files");
  ShowDosError(d, err);
  return FilesWindow(d);
}

// The sort a key asks for: F3 by extension, F4 by count, F5 by bytes.
std::optional<SortBy> SortKeyed(int key) {
  namespace k = survey::listkey;
  if (key == k::F3) return SortBy::Extension;
  if (key == k::F4) return SortBy::Count;
  if (key == k::F5) return SortBy::Size;
  return std::nullopt;
}

// What the window does after a key: stays open, closes, or closes to be
// opened again because a file of its directory was deleted.
enum class Step { Stay, Close, Reopen };

// The key of one list call acted on: the sorts start the list again from
// the top, Enter opens the files of the extension; any other key closes
// the window.
Step ActOnKey(Details& d, survey::ListSession& s, const survey::ListAnswer& a, int lines) {
  if (const std::optional<SortBy> by = SortKeyed(a.Key)) {
    SortExtensions(d, *by);
    s.Rewind();
    ClearList(d.p, lines);
    return Step::Stay;
  }
  if (a.Key != survey::listkey::Enter) return Step::Close;
  return OpenFilesOf(d, a.Item) == FilesOutcome::Deleted ? Step::Reopen : Step::Stay;
}

// The window over the screen it saves, until a key closes it; the screen
// comes back as it leaves.
ExtensionOutcome BrowseExtensions(Details& d) {
  survey::Program& p = d.p;
  const ExtTable& t = d.tables.ext;
  const su::SavedScreen saved(p.su);
  const auto lines = static_cast<int16_t>(std::min<int>(kMaxLines, t.ExtensionCount));
  DrawExtensionWindow(d, lines);
  survey::ListSession s{survey::kExtensionList, kTop, kLeft, kExtRowWidth, lines};
  const survey::ListRows rows{t.ExtensionCount,
                              [&t](int32_t item) { return ExtensionRow(t.rows[item]); }};
  Step step = Step::Stay;
  while (step == Step::Stay) {
    pc::SetCursorPos(p.m, 1, 1);
    step = ActOnKey(d, s, survey::RunList(p.m, s, rows), lines);
  }
  if (pc::KeyPressed(p.m)) pc::BiosReadKey(p.m);
  pc::TextColor(p.m, p.su.colours.NormalFg);
  pc::TextBackground(p.m, p.su.colours.NormalBg);
  return step == Step::Reopen ? ExtensionOutcome::Reopen : ExtensionOutcome::Closed;
}

}  // namespace

ExtensionOutcome ExtensionSequence(Details& d, const std::string& mask) {
  ExtTable& t = d.tables.ext;
  ClearExtensionTable(t);
  const int32_t bound = survey::TableBound(d.p, kMaxExtensions);
  bool leftOut = false;
  const uint16_t err =
      survey::ForEachFile(d.lister, mask, pc::attr::Any, [&](const pc::SearchRec& rec) {
        leftOut = !CollectExtension(t, rec, bound) || leftOut;
      });
  if (leftOut) TellBound(d, "extensions", su::IntToGroupedText(kMaxExtensions) + " extensions");
  ShowDosError(d, err);
  SortExtensions(d, SortBy::Extension);
  if (t.ExtensionCount > 0) return ExtensionWindow(d);
  survey::ShowMainHint(d.p);
  return ExtensionOutcome::Closed;
}

ExtensionCommandFn ExtensionCommand() {
  auto tables = std::make_shared<DetailTables>();
  return [tables](survey::Program& p, int row, const std::string& mask) {
    survey::DosLister lister(p.m.dos);
    Details d{p, lister, *tables, row};
    return ExtensionSequence(d, mask);
  };
}

ExtensionOutcome ExtensionWindow(Details& d) {
  su::ShowHintLine(d.p.su, DetailHint());
  const ExtensionOutcome outcome = BrowseExtensions(d);
  survey::ShowMainHint(d.p);
  return outcome;
}

std::string DetailHint() {
  return std::string(" ESC=Exit EXTENSION Window    Use: ") + '\x18' + ' ' + '\x19' +
         " PgUp PgDn Home End " + '\x11' + '\xD9';
}

void ShowDosError(Details& d, uint16_t code) {
  const std::string text = DosErrorText(code);
  if (text.empty()) return;
  const uint8_t attribute = d.p.m.text.attr;
  survey::UseStandbyColours(d.p);
  pc::Write(d.p.m, text);
  d.p.m.text.attr = attribute;
  su::Tone(d.p.su, 111, 111);
  pc::BiosReadKey(d.p.m);
}

void UseExtensionColours(survey::Program& p) {
  if (p.MonochromeScreen) return;
  pc::TextColor(p.m, p.colours.slot[8]);
  pc::TextBackground(p.m, p.colours.slot[9]);
}

void UseFilesColours(survey::Program& p) {
  if (p.MonochromeScreen) return;
  pc::TextColor(p.m, p.colours.slot[10]);
  pc::TextBackground(p.m, p.colours.slot[11]);
}

void ClearArea(survey::Program& p, int x1, int y1, int x2, int y2) {
  pc::Window(p.m, x1, y1, x2, y2);
  pc::ClrScr(p.m);
  pc::Window(p.m, 1, 1, pc::kCols, pc::kRows);
}

}  // namespace details
