// The duplicate finder and the duplicates file.
#include "reports/duplicates.h"

#include <algorithm>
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

constexpr int kNameWidth = 12;
constexpr size_t kDirDigits = 10;  // the widest directory number of a 32-bit count
constexpr int kMaxWindowLines = 16;
constexpr int kWindowTop = 5, kWindowLeft = 25, kWindowRight = 56;
constexpr char kDupFile[] = "CVSU.DUP";
constexpr char kNoDuplicates[] = "NO DUPLICATES!";
constexpr char kF5Message[] = "F5 to Write Duplicates to CVSU.DUPS";

// The directory number from character 13 of an entry: 0 when it is not a
// number of the directory list.
int32_t DirNumberOf(const std::string& entry, const survey::DupDirList& dirs) {
  if (entry.size() <= kNameWidth || entry.size() > kNameWidth + kDirDigits) return 0;
  int64_t n = 0;
  for (size_t i = kNameWidth; i < entry.size(); ++i) {
    if (entry[i] < '0' || entry[i] > '9') return 0;
    n = n * 10 + (entry[i] - '0');
  }
  return n >= 1 && n <= dirs.Count ? static_cast<int32_t>(n) : 0;
}

// Adds the row of an entry when its directory number reads.
void AddRow(const std::string& entry, const survey::DupDirList& dirs, DupRows& out) {
  const int32_t dir = DirNumberOf(entry, dirs);
  if (dir == 0) return;
  const std::string row = entry.substr(0, kNameWidth) + " " + dirs.Paths[dir];
  survey::Slot(out.rows, ++out.count) = row.substr(0, kDupRowWidth);
}

// The directory part of an entry (its number as text), which orders the
// entries of one name.
std::string_view DirTextOf(const std::string& entry) {
  return entry.size() > kNameWidth ? std::string_view(entry).substr(kNameWidth)
                                   : std::string_view();
}

// Puts entries and their host keys in the order given (order[k] is the
// entry that goes to place k + 1), following each cycle of the permutation
// so that nothing is held twice.
void Rearrange(survey::DupNameList& names, std::vector<int32_t>& order) {
  for (int32_t start = 0; start < names.Count; ++start) {
    if (order[start] < 0) continue;
    int32_t place = start;
    const int32_t first = start + 1;
    std::string entry = std::move(names.entries[first]);
    const uint64_t key = names.hostKeys[first];
    while (order[place] != first) {
      const int32_t from = order[place];
      names.entries[place + 1] = std::move(names.entries[from]);
      names.hostKeys[place + 1] = names.hostKeys[from];
      order[place] = -1;
      place = from - 1;
    }
    names.entries[place + 1] = std::move(entry);
    names.hostKeys[place + 1] = key;
    order[place] = -1;
  }
}

// Whether the entries from..to (a run of one compared name, ordered by
// directory) lie in two directories or more.
bool InTwoDirectories(const survey::DupNameList& names, int32_t from, int32_t to) {
  return DirTextOf(names.entries[from]) != DirTextOf(names.entries[to]);
}

}  // namespace

void SortDupNames(survey::DupNameList& names) {
  if (names.hostKeys.size() < names.entries.size()) names.hostKeys.resize(names.entries.size());
  std::vector<int32_t> order(static_cast<size_t>(names.Count));
  for (int32_t i = 0; i < names.Count; ++i) order[i] = i + 1;
  pc::KitSortArray(std::span<int32_t>(order), [&names](int32_t a, int32_t b) {
    const int byName = survey::DupCompareName(names, a).compare(survey::DupCompareName(names, b));
    if (byName != 0) return byName < 0;
    const std::string &ea = names.entries[a], &eb = names.entries[b];
    const int byDir = DirTextOf(ea).compare(DirTextOf(eb));
    return byDir != 0 ? byDir < 0 : ea < eb;
  });
  Rearrange(names, order);
}

bool FindDupRows(const survey::DupNameList& names, const survey::DupDirList& dirs, DupRows& out,
                 int32_t bound) {
  out.count = 0;
  bool matched = false, cut = false;
  int32_t runEnd = 0;  // the last entry of the run of one name met last
  bool runCounts = false;
  for (int32_t i = 2; i <= names.Count; ++i) {
    const std::string_view name = survey::DupCompareName(names, i);
    const bool same = survey::DupCompareName(names, i - 1) == name;
    if (same && i - 1 > runEnd) {
      runEnd = i;
      while (runEnd < names.Count && survey::DupCompareName(names, runEnd + 1) == name) ++runEnd;
      runCounts = InTwoDirectories(names, i - 1, runEnd);
    }
    if (same && runCounts) {
      if (!matched) AddRow(names.entries[i - 1], dirs, out);
      AddRow(names.entries[i], dirs, out);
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
  for (int32_t i = 1; i <= rows.count; ++i) text += rows.rows[i] + "\r\n";
  return text;
}

void WriteDuplicatesFile(survey::Program& p, const DupRows& rows) {
  const uint16_t err = SaveTextFile(p.m.dos, "", kDupFile, DupFileText(rows));
  AccountForSave(p, "", kDupFile, err);
  if (err != pc::doserr::Ok) TellSaveFailed(p, kDupFile, err);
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
  if (FindDupRows(p.dupNames, p.dupDirs, found, survey::TableBound(p, kMaxDupRows)))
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
