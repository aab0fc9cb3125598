// The duplicate finder and the duplicates file.
#include "reports/duplicates.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <span>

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

// Where the rows come from: the names, their directories, and the table
// that gives the directories' long paths when long names are shown.
struct RowSource {
  const survey::DupNameList& names;
  const survey::DupDirList& dirs;
  const survey::DirTable* table;
};

// The row of an entry with its long name and its directory's long path.
std::string LongRow(const RowSource& from, const survey::DupName& entry) {
  const std::string_view host = survey::DupLongName(from.names, entry);
  const std::string name = host.empty() ? std::string(survey::DupShownName(entry))
                                        : su::FittedName(su::ShownHostName(host), kNameWidth);
  const std::string path = survey::LongPath(*from.table, from.dirs.Rows[entry.Dir]);
  return su::LeftFilled(name, kNameWidth) + " " +
         su::FittedFromLeft(path, kDupRowWidth - kNameWidth - 1);
}

// Adds the row of an entry when its directory is one of the list's.
void AddRow(const RowSource& from, const survey::DupName& entry, DupRows& out) {
  const survey::DupDirList& dirs = from.dirs;
  if (entry.Dir < 1 || entry.Dir > dirs.Count) return;
  if (from.table != nullptr && from.names.LongNames) {
    survey::Slot(out.rows, ++out.count) = LongRow(from, entry);
    return;
  }
  const std::string row = std::string(survey::DupShownName(entry)) + " " + dirs.Paths[entry.Dir];
  survey::Slot(out.rows, ++out.count) = row.substr(0, kDupRowWidth);
}

// Orders two directory numbers as their decimal texts order ("10" before
// "9"), the order the entries of one name have always had.
int CompareAsText(int32_t a, int32_t b) {
  char ta[kDirTextWidth], tb[kDirTextWidth];
  const std::string_view sa(ta, static_cast<size_t>(std::to_chars(ta, std::end(ta), a).ptr - ta));
  const std::string_view sb(tb, static_cast<size_t>(std::to_chars(tb, std::end(tb), b).ptr - tb));
  return sa.compare(sb);
}

// Puts the entries in the order given (order[k] is the entry that goes to
// place k + 1), following each cycle of the permutation so that only one
// entry is held aside at a time.
void Rearrange(survey::DupNameList& names, std::vector<int32_t>& order) {
  for (int32_t start = 0; start < names.Count; ++start) {
    if (order[start] < 0) continue;
    int32_t place = start;
    const int32_t first = start + 1;
    const survey::DupName entry = names.entries[first];
    while (order[place] != first) {
      const int32_t from = order[place];
      names.entries[place + 1] = names.entries[from];
      order[place] = -1;
      place = from - 1;
    }
    names.entries[place + 1] = entry;
    order[place] = -1;
  }
}

}  // namespace

void SortDupNames(survey::DupNameList& names) {
  std::vector<int32_t> order(static_cast<size_t>(names.Count));
  for (int32_t i = 0; i < names.Count; ++i) order[i] = i + 1;
  pc::KitSortArray(std::span<int32_t>(order), [&names](int32_t a, int32_t b) {
    const survey::DupName &ea = names.entries[a], &eb = names.entries[b];
    const int byName = survey::DupCompareName(names, ea).compare(survey::DupCompareName(names, eb));
    if (byName != 0) return byName < 0;
    const int byDir = CompareAsText(ea.Dir, eb.Dir);
    return byDir != 0 ? byDir < 0 : survey::DupShownName(ea) < survey::DupShownName(eb);
  });
  Rearrange(names, order);
}

bool FindDupRows(const survey::DupNameList& names, const survey::DupDirList& dirs, DupRows& out,
                 int32_t bound, const survey::DirTable* table) {
  const RowSource from{names, dirs, table};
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
      if (!matched) AddRow(from, names.entries[i - 1], out);
      AddRow(from, names.entries[i], out);
      matched = true;
    } else {
      matched = false;
    }
    if (out.count >= bound) {
      --out.count;
      cut = true;
    }
  }
  return cut;
}

std::string DupFileText(const DupRows& rows) {
  std::string text = "CVSU detected the following duplicate files:\r\n\r\n";
  for (int32_t i = 1; i <= rows.count; ++i) text += su::FileSafeText(rows.rows[i]) + "\r\n";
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

// The rows of the list as the menu holds them (items 1..shown).
DupRows RowsOf(const pc::KitMenu& menu, int32_t shown) {
  DupRows rows;
  rows.count = shown;
  rows.rows.assign(1, std::string());
  rows.rows.insert(rows.rows.end(), menu.items.begin(), menu.items.begin() + shown);
  return rows;
}

// The window and its menu over the rows, until Enter, Esc or F5.  The menu
// takes the rows over, so that a long list is never held twice.
void RunWindow(survey::Program& p, DupRows& found, int32_t shown, int bottom) {
  pc::KitWindow window;
  pc::KitCreateWindow(window, kWindowLeft, kWindowTop, kWindowRight, bottom, pc::frame::Single, 15,
                      0, 14, 1, 12, 12);
  pc::KitSetTitle(window, "DUPLICATES", p.su.colours.NormalFg, p.su.colours.NormalBg);
  pc::KitKeyBindings keys;
  pc::KitBindKey(keys, pc::key::F(5), pc::KitKeyAction::SelectAndEnd, false);
  pc::KitMenu menu;
  auto writeOnF5 = [&p, &menu, shown](pc::KitKeyWait& wait) {
    if ((wait.flags & pc::kKeyWaiting) && wait.scan == survey::listkey::F5)
      WriteDuplicatesFile(p, RowsOf(menu, shown));
  };
  pc::KitCreateMenu(menu, window, 0, 7, writeOnF5, kDupRowWidth, 0, kDupRowWidth, 1, 1, {}, &keys);
  // The rows are no longer than an item (30 characters) already.
  found.rows.erase(found.rows.begin());
  found.rows.resize(static_cast<size_t>(std::max(shown, 1)));
  menu.items = std::move(found.rows);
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
  if (FindDupRows(p.dupNames, p.dupDirs, found, survey::TableBound(p, kMaxDupRows),
                  p.LongNames ? &p.dirs : nullptr))
    survey::TellOnce(p, "duplicate rows",
                     "the duplicates window holds the first " +
                         su::IntToGroupedText(kMaxDupRows) + " rows" + survey::kAllShowsThem);
  const int32_t shown = found.count;
  if (shown == 0) found.rows[1] = kNoDuplicates;
  const int bottom = shown >= kMaxWindowLines - 1 ? 20 : shown + 5;
  if (shown > 0) ShowF5Message(p, bottom);
  RunWindow(p, found, shown, bottom);
}

}  // namespace reports
