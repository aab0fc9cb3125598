// The CHANGES window: its rows, their orders, and finding a row's directory
// in the map.
#include "reports/changes.h"

#include <algorithm>

#include "platform/core/machine.h"
#include "screenutil/screenutil.h"
#include "survey/dirtable.h"
#include "ui/kit_menu.h"
#include "ui/kit_window.h"

namespace reports {

namespace {

constexpr int kMaxWindowLines = 16;
constexpr int kWindowTop = 5, kWindowLeft = 9, kWindowRight = 72;

using survey::DirChange;

// The path as the window shows it: host names below the root joined by
// "\", bytes that are no printable ASCII as "?".
std::string PathText(const DirChange& c) {
  std::string out;
  for (const std::string& name : c.path) {
    out += '\\';
    for (const char ch : name) out += ch >= 0x20 && ch < 0x7F ? ch : '?';
  }
  return out.empty() ? "\\" : out;
}

std::string Signed(bool grew, uint64_t size, int width) {
  const int64_t value = size > INT64_MAX ? INT64_MAX : static_cast<int64_t>(size);
  const std::string digits = su::FitNumber(value, width - 1, true);
  const std::string text = size == 0 ? digits : (grew ? "+" : "-") + digits;
  return std::string(text.size() < static_cast<size_t>(width) ? width - text.size() : 0, ' ') +
         text;
}

// The map row of the directory at path, or 0 when the map does not hold it.
int32_t MapRowOf(survey::Program& p, const std::vector<std::string>& path) {
  std::vector<std::string> names;
  for (int32_t r = 1; r <= p.dirs.Count; ++r) {
    std::string dos = survey::FullPath(p.dirs, r);
    if (dos.back() == ':') dos += '\\';
    if (p.m.dos.RelativeHostPath(dos, names) == pc::doserr::Ok && names == path) return r;
  }
  return 0;
}

void FillItems(pc::KitMenu& menu, const std::vector<DirChange>& rows) {
  menu.items.clear();
  for (const DirChange& c : rows) menu.items.push_back(ChangeRowText(c));
  if (menu.items.empty()) menu.items.push_back("NO CHANGES!");
  menu.current = 1;
  menu.firstRow = 0;
}

// The order a sort key asks for, or false for any other key.
bool OrderOf(uint16_t key, ChangeOrder& order) {
  if (key == pc::key::F(3)) order = ChangeOrder::Name;
  else if (key == pc::key::F(4)) order = ChangeOrder::Files;
  else if (key == pc::key::F(5)) order = ChangeOrder::Bytes;
  else return false;
  return true;
}

// The menu until Esc (0) or Enter on a directory the map holds (its row);
// the sort keys order the rows again.
int32_t RunMenu(survey::Program& p, pc::KitMenu& menu, std::vector<DirChange>& rows) {
  for (;;) {
    const pc::KitMenuResult r = pc::KitRunMenu(p.m, menu, false);
    ChangeOrder order;
    if (OrderOf(r.lastKey, order)) {
      SortChanges(rows, order);
      FillItems(menu, rows);
      continue;
    }
    if (r.chosen == 0) return 0;
    if (rows.empty()) continue;
    const DirChange& c = rows[static_cast<size_t>(r.chosen - 1)];
    const int32_t row = c.kind == DirChange::Kind::Vanished ? 0 : MapRowOf(p, c.path);
    if (row > 0) return row;
    su::Tone(p.su, 222, 222);
  }
}

}  // namespace

int32_t ShowChanges(survey::Program& p, survey::ChangeList& changes) {
  const su::SavedScreen saved(p.su);
  const int lines = static_cast<int>(std::max<size_t>(changes.rows.size(), 1));
  const int bottom = lines >= kMaxWindowLines - 1 ? 20 : lines + 5;
  pc::KitWindow window;
  pc::KitCreateWindow(window, kWindowLeft, kWindowTop, kWindowRight, bottom, pc::frame::Single, 15,
                      0, 14, 1, 12, 12);
  pc::KitSetTitle(window, "CHANGES since " + changes.since, p.su.colours.NormalFg,
                  p.su.colours.NormalBg);
  pc::KitKeyBindings keys;
  for (int f : {3, 4, 5}) pc::KitBindKey(keys, pc::key::F(f), pc::KitKeyAction::SelectAndEnd, false);
  pc::KitMenu menu;
  pc::KitCreateMenu(menu, window, 0, 7, {}, kChangeRowWidth, 0, kChangeRowWidth, 1, 1, {}, &keys);
  FillItems(menu, changes.rows);
  const int32_t row = RunMenu(p, menu, changes.rows);
  pc::KitRemoveWindow(p.m, window);
  return row;
}

void SortChanges(std::vector<DirChange>& rows, ChangeOrder order) {
  const auto byPath = [](const DirChange& a, const DirChange& b) { return a.path < b.path; };
  if (order == ChangeOrder::Name) {
    std::stable_sort(rows.begin(), rows.end(), byPath);
    return;
  }
  const bool bytes = order == ChangeOrder::Bytes;
  std::stable_sort(rows.begin(), rows.end(), [&](const DirChange& a, const DirChange& b) {
    const uint64_t x = bytes ? a.bytes : a.files, y = bytes ? b.bytes : b.files;
    return x != y ? x > y : byPath(a, b);
  });
}

std::string ChangeRowText(const DirChange& c) {
  const char mark = c.kind == DirChange::Kind::New ? '+'
                    : c.kind == DirChange::Kind::Vanished ? '-'
                                                          : ' ';
  std::string row = std::string(1, mark) + Signed(c.bytesGrew, c.bytes, 14) + " " +
                    Signed(c.filesGrew, c.files, 9) + "  ";
  std::string path = PathText(c);
  const size_t room = kChangeRowWidth - row.size();
  if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
  return row + path;
}

}  // namespace reports
