// The duplicate finder and the duplicates file.
#include "reports/duplicates.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "reports/savetext.h"
#include "screenutil/screenutil.h"
#include "survey/account.h"
#include "survey/mainscreen.h"
#include "survey/startup.h"
#include "ui/kit.h"
#include "ui/kit_menu.h"
#include "ui/listbrowser.h"

namespace reports {

namespace {

constexpr size_t kDirTextWidth = 11;  // a sign and the ten digits of a 32-bit number
constexpr size_t kNameWidth = survey::kDupNameWidth;
constexpr int kMaxWindowLines = 16;
constexpr int kWindowTop = 5, kWindowLeft = 25, kWindowRight = 56;
constexpr char kDupFile[] = "CVSU.DUP";
constexpr char kNoDuplicates[] = "NO DUPLICATES!";
constexpr char kF5Message[] = "F5 to Write Duplicates to CVSU.DUPS";

// The row of an entry with its long name and its directory's long path.
std::string LongRow(const DupRows& from, const survey::DupName& entry) {
  const std::string_view host = survey::DupLongName(*from.names, entry);
  const std::string name = host.empty() ? survey::DupShownName(*from.names, entry)
                                        : su::FittedName(su::ShownHostName(host), kNameWidth);
  const std::string path = survey::LongPath(*from.table, from.dirs->Rows[entry.Dir]);
  return su::LeftFilled(name, kNameWidth) + " " +
         su::FittedFromLeft(path, kDupRowWidth - kNameWidth - 1);
}

// The rows as the walk finds them: with keep, kept as runs; without, only
// counted, with the runs begun.
struct RowWalk {
  DupRows& out;
  bool keep;
  int32_t begun = 0;  // runs begun
  int32_t last = -1;  // the entry of the last row; -1 at first and after a drop

  // Adds the row of entry i when its directory is one of the list's.
  void Add(int32_t i) {
    const survey::DupName& entry = out.names->entries[i];
    if (entry.Dir < 1 || entry.Dir > out.dirs->Count) return;
    ++out.count;
    if (last < 0 || i != last + 1) {
      ++begun;
      if (keep) out.runs.push_back({i, out.count});
    }
    last = i;
  }
  // Drops the last row; the next row added, a later entry than the one
  // dropped, begins a run.
  void DropLast() {
    if (keep && out.runs.back().row == out.count) out.runs.pop_back();
    --out.count;
    last = -1;
  }
};

// Orders two directory numbers as their decimal texts order ("10" before
// "9"), the order the entries of one name have always had.
int CompareAsText(int32_t a, int32_t b) {
  char ta[kDirTextWidth], tb[kDirTextWidth];
  const std::string_view sa(ta, static_cast<size_t>(std::to_chars(ta, std::end(ta), a).ptr - ta));
  const std::string_view sb(tb, static_cast<size_t>(std::to_chars(tb, std::end(tb), b).ptr - tb));
  return sa.compare(sb);
}

}  // namespace

// The order is total (one directory holds no two entries of one DOS name),
// so the entries are sorted where they lie, with no room taken beside them.
void SortDupNames(survey::DupNameList& names) {
  const auto first = names.entries.begin() + 1;
  std::sort(first, first + names.Count, [&names](const survey::DupName& ea, const survey::DupName& eb) {
    const int byName = survey::DupCompareName(names, ea).compare(survey::DupCompareName(names, eb));
    if (byName != 0) return byName < 0;
    const int byDir = CompareAsText(ea.Dir, eb.Dir);
    return byDir != 0 ? byDir < 0
                      : survey::DupShownName(names, ea) < survey::DupShownName(names, eb);
  });
}

std::string DupRowText(const DupRows& rows, int32_t n) {
  const survey::DupName& entry = rows.names->entries[DupRowEntry(rows, n)];
  if (rows.table != nullptr && rows.names->LongNames) return LongRow(rows, entry);
  const std::string row = survey::DupShownName(*rows.names, entry) + " " +
                          survey::DupDirPath(*rows.dirs, rows.table, entry.Dir);
  return row.substr(0, kDupRowWidth);
}

namespace {

// The walk of FindDupRows.
bool WalkRows(const survey::DupNameList& names, int32_t bound, RowWalk& rows) {
  DupRows& out = rows.out;
  out.count = 0;
  bool matched = false, cut = false;
  int32_t runEnd = 0;  // the last entry of the run of one name met last
  bool runCounts = false;
  for (int32_t i = 2; i <= names.Count; ++i) {
    const std::string_view name = survey::DupCompareName(names, names.entries[i]);
    const bool same = survey::DupCompareName(names, names.entries[i - 1]) == name;
    if (same && i - 1 > runEnd) {
      runEnd = i;
      while (runEnd < names.Count &&
             survey::DupCompareName(names, names.entries[runEnd + 1]) == name)
        ++runEnd;
      // A run ordered by directory lies in two or more when its ends differ.
      runCounts = names.entries[i - 1].Dir != names.entries[runEnd].Dir;
    }
    if (same && runCounts) {
      if (!matched) rows.Add(i - 1);
      rows.Add(i);
      matched = true;
    } else {
      matched = false;
    }
    if (out.count >= bound) {
      rows.DropLast();
      cut = true;
    }
  }
  return cut;
}

}  // namespace

// The runs are counted first, so that a long list is held in room of its
// own size, not in a doubled vector's: no more than were begun, nor more
// than the bound (each holds a row).
bool FindDupRows(const survey::DupNameList& names, const survey::DupDirList& dirs, DupRows& out,
                 int32_t bound, const survey::DirTable* table) {
  out.names = &names, out.dirs = &dirs, out.table = table;
  RowWalk counting{out, false};
  WalkRows(names, bound, counting);
  out.runs.clear();
  out.runs.reserve(static_cast<size_t>(std::min(counting.begun, bound)) + 1);
  RowWalk keeping{out, true};
  return WalkRows(names, bound, keeping);
}

int32_t DupRowEntry(const DupRows& rows, int32_t n) {
  const auto after = std::upper_bound(rows.runs.begin(), rows.runs.end(), n,
                                      [](int32_t row, const DupRows::Run& r) { return row < r.row; });
  const DupRows::Run& run = *(after - 1);
  return run.entry + (n - run.row);
}

std::string DupFileText(const DupRows& rows) {
  std::string text = "CVSU detected the following duplicate files:\r\n\r\n";
  for (int32_t i = 1; i <= rows.count; ++i) text += su::FileSafeText(DupRowText(rows, i)) + "\r\n";
  return text;
}

void WriteDuplicatesFile(survey::Program& p, const DupRows& rows) {
  const uint16_t err = SaveTextFile(p.m.dos, p.SaveDir, kDupFile, DupFileText(rows));
  AccountForSave(p, p.SaveDir, kDupFile, err);
  if (err != pc::doserr::Ok) TellSaveFailed(p, p.SaveDir + kDupFile, err);
  else if (!p.SaveDir.empty()) TellSavedElsewhere(p, p.SaveDir + kDupFile);
}

namespace {

// The alert line under the window's frame that offers F5.
void ShowF5Message(survey::Program& p, int bottom) {
  const su::Colours& c = p.su.colours;
  pc::TextColor(p.m, c.AlertFg);
  pc::TextBackground(p.m, c.AlertBg);
  pc::GotoXY(p.m, 23, bottom + 2);
  pc::Write(p.m, kF5Message);
  pc::TextColor(p.m, c.NormalFg);
  pc::TextBackground(p.m, c.NormalBg);
}

// The window and its menu over the rows, until Enter, Esc or F5.  The menu
// makes the text of a row only when it shows it; with no rows it shows one
// saying so.
void RunWindow(survey::Program& p, const DupRows& found, int bottom) {
  pc::KitWindow window;
  pc::KitCreateWindow(window, kWindowLeft, kWindowTop, kWindowRight, bottom, pc::frame::Single, 15,
                      0, 14, 1, 12, 12);
  pc::KitSetTitle(window, "DUPLICATES", p.su.colours.NormalFg, p.su.colours.NormalBg);
  pc::KitKeyBindings keys;
  pc::KitBindKey(keys, pc::key::F(5), pc::KitKeyAction::SelectAndEnd, false);
  pc::KitMenu menu;
  auto writeOnF5 = [&p, &found](pc::KitKeyWait& wait) {
    if ((wait.flags & pc::kKeyWaiting) && wait.scan == survey::listkey::F5)
      WriteDuplicatesFile(p, found);
  };
  pc::KitCreateMenu(menu, window, 0, 7, writeOnF5, kDupRowWidth, 0, kDupRowWidth, 1, 1, {}, &keys);
  menu.itemCount = std::max(found.count, 1);
  menu.itemText = [&found](int n) {
    return found.count == 0 ? std::string(kNoDuplicates) : DupRowText(found, n);
  };
  pc::KitRunMenu(p.m, menu, true);
  pc::KitUnbindKey(keys, pc::key::F(5));
}

// The account's line when the scan's name list reached its bound.
void TellNameBound(survey::Program& p) {
  if (p.dupNames.Count < survey::TableBound(p, survey::kMaxNames)) return;
  survey::TellOnce(p, "duplicate names",
                   "the duplicate finder read the first " +
                       su::IntToGroupedText(survey::kMaxNames) +
                       " file names; cvsu --all reads them all");
}

}  // namespace

void FindDuplicates(survey::Program& p) {
  const su::SavedScreen saved(p.su);
  survey::ShowStandby(p);
  pc::Refresh(p.m);
  if (!p.DupListSorted) {
    p.DupListSorted = true;
    SortDupNames(p.dupNames);
  }
  survey::ShowMainHint(p);
  TellNameBound(p);
  DupRows found;
  if (FindDupRows(p.dupNames, p.dupDirs, found, survey::TableBound(p, kMaxDupRows), &p.dirs))
    survey::TellOnce(p, "duplicate rows",
                     "the duplicates window holds the first " +
                         su::IntToGroupedText(kMaxDupRows) + " rows" + survey::kAllShowsThem);
  const int32_t shown = found.count;
  const int bottom = shown >= kMaxWindowLines - 1 ? 20 : shown + 5;
  if (shown > 0) ShowF5Message(p, bottom);
  RunWindow(p, found, bottom);
}

}  // namespace reports
