// The directory scan: one row per directory in tree order, the file names
// and directory paths for the duplicate finder, the progress on the title
// screen, and the two passes that complete the table.
#include "survey/scan.h"

#include <new>
#include <string>

namespace survey {

namespace {

namespace attr = pc::attr;
constexpr uint8_t kSubdir = attr::Directory;
constexpr uint8_t kHiddenSubdir = attr::Directory | attr::Hidden;
constexpr uint8_t kSkippedLabel = attr::VolumeId | attr::Archive;
constexpr char kProgressMark = 4;  // ♦
constexpr size_t kProgressLineWidth = 41;  // columns 38 to 78 of row 4
constexpr size_t kShownWidth = kScanPathWidth;  // the most of a path anything shows
constexpr char kRootText[] = " \\ (ROOT)";

// Writes the path on the progress line (row 4 from column 38) in red, then
// makes the progress box the window again with the cursor where it was.
// The path is cut to the 41 columns the line has: a longer one would wrap
// onto row 5 and write over the title screen's feature panel.
void ShowProgress(pc::Machine& m, std::string_view shownPath) {
  const int x = pc::WhereX(m), y = pc::WhereY(m);
  pc::Window(m, 1, 1, 78, 25);
  pc::GotoXY(m, 38, 4);
  pc::ClrEol(m);
  pc::TextColor(m, su::colour::Red);
  pc::Write(m, shownPath.substr(0, kProgressLineWidth));
  pc::Window(m, 38, 5, 78, 10);
  pc::GotoXY(m, x, y);
}

// One progress mark at the cursor, blue on a colour adapter.
void MarkProgress(pc::Machine& m) {
  if (!pc::IsMonoAdapter(m)) pc::TextColor(m, su::colour::Blue);
  pc::Write(m, std::string_view(&kProgressMark, 1));
  pc::Refresh(m);
}

// The last component of a path: the text after its last "\\".
std::string_view LastComponent(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The tree prefix of a directory at the given depth (1 = in the root): the
// ancestors' lines up to column 12, then the connector.
std::string TreePrefix(int depth) {
  std::string text(" ");
  for (int k = 1; k < depth && text.size() < size_t{kTreeWidth}; ++k) {  // the rest is cut
    text += 2 * k <= 12 ? kVertical : ' ';
    text += ' ';
  }
  text += kTee;
  text += kHorizontal;
  return text;
}

// The tree text of a directory: its prefix, the name, the hidden mark, all
// cut to 40 characters.  An unreadable directory's mark " (!)" comes last
// and always shows, with the hidden mark before it: the rest is cut to make
// room for them.  A long name is fitted with "~" to what the map shows of
// the row after the prefix and the marks.
std::string TreeTextFor(const std::string& prefix, std::string_view name, bool hidden,
                        bool unreadable, bool longName) {
  std::string marks = hidden ? kHiddenMark : "";
  if (unreadable) marks += kUnreadableMark;
  if (longName) {
    const size_t used = prefix.size() + marks.size();
    const size_t room = used < size_t{kMapTreeWidth} ? kMapTreeWidth - used : 0;
    return su::CutText(prefix + su::FittedName(name, room) + marks, kTreeWidth);
  }
  const std::string text = prefix + std::string(name);
  if (!unreadable) return su::CutText(text + marks, kTreeWidth);
  return su::CutText(text, kTreeWidth - marks.size()) + marks;
}

// Row n's tree text from its name: the long name when one is kept (none is
// for a name spelled as its DOS name).
void MakeTreeText(ScanState& s, int32_t n, bool hidden, bool unreadable) {
  DirEntry& row = s.p.dirs.rows[n];
  const std::string prefix = TreePrefix(s.depth);
  row.PrefixLength = static_cast<uint8_t>(std::min(prefix.size(), size_t{kTreeWidth}));
  row.Marks = static_cast<uint8_t>((hidden ? kMarkHidden : 0) | (unreadable ? kMarkUnreadable : 0));
  const std::string_view host = LongNameOf(s.p.dirs, n);
  const std::string name =
      host.empty() ? std::string(LastComponent(row.Name)) : su::ShownHostName(host);
  row.TreeText = TreeTextFor(prefix, name, hidden, unreadable, s.p.LongNames);
}


// The running totals of one directory's listing, the error that ended it,
// whether it gave any entry at all, and the directory's number in the
// duplicate list (0 until a name of it is recorded).
struct Totals {
  int64_t bytes = 0;
  int32_t files = 0;
  uint16_t error = pc::doserr::NoMoreFiles;
  bool started = false;
  int32_t dupDir = 0;
};

// One directory whose listing is in progress: its row, whether it is
// hidden, the length of its full path, the listing and its totals.  The
// entry in rec is handled before the next is fetched (fetch false until
// then), so that a subdirectory's whole subtree is scanned the moment its
// entry is met.
struct Level {
  int32_t row = 0;
  bool hidden = false;
  size_t pathLength = 0;
  pc::SearchRec rec;
  uint16_t err = pc::doserr::Ok;
  bool fetch = false;
  Totals totals;
};

// The walk's explicit stack of levels, innermost last, and the path of the
// innermost directory as far as anything shows it (its first 79
// characters): a deep tree's full paths are never built.
struct Walk {
  std::vector<Level> levels;
  std::string shown;
};

// Makes the next row for the directory (name, under the row parent, and
// its host name kept when long names are shown); returns its number.
int32_t AddRow(ScanState& s, int32_t parent, std::string_view name, std::string_view hostName) {
  DirTable& t = s.p.dirs;
  const int32_t n = t.Count + 1;
  DirEntry& row = Slot(t.rows, n);
  row.Parent = parent;
  row.Name = std::string(name);
  t.Count = n;
  if (n == 1) {
    row.TreeText = kRootText;
    row.PrefixLength = 1;
    return n;
  }
  if (s.p.LongNames) SetLongName(t, n, hostName);
  MakeTreeText(s, n, s.hidden, false);
  return n;
}

// Below this many levels a path's first 30 characters are found by
// walking up the table; deeper, they are kept (each level adds two at
// least, so a deeper path always fills them).
constexpr size_t kDupPathLevels = kPathWidth / 2 + 1;

// The directory of the row, whose path shown is the one the walk shows at
// the given depth, as a new entry of the duplicate list; 0 when the list
// already holds bound entries.  Each directory is listed once, so its
// listing keeps the number it was given.  The walk spells that path from
// the names of the rows, so it is kept only for a deep directory.
int32_t AddDupDir(DupDirList& dirs, int32_t row, std::string_view shown, size_t depth,
                  int32_t bound) {
  if (dirs.Count >= bound) return 0;
  const int32_t n = dirs.Count + 1;
  Slot(dirs.Rows, n) = row;
  if (depth > kDupPathLevels) SetDupDirPath(dirs, n, su::CutText(shown, kPathWidth));
  dirs.Count = n;
  return n;
}

// Records a file's name (and its host name) with its directory's number
// for the duplicate finder, while the name list has room.
void RecordName(ScanState& s, const Walk& w, const pc::SearchRec& rec, Totals& totals) {
  DupNameList& names = s.p.dupNames;
  const std::string& name = rec.name;
  if (name == "." || name == ".." || !(name > " ") ||
      names.Count >= TableBound(s.p, kMaxNames))
    return;
  if (totals.dupDir == 0)
    totals.dupDir = AddDupDir(s.p.dupDirs, w.levels.back().row, w.shown, w.levels.size(),
                              TableBound(s.p, kMaxDirs));
  const int32_t dir = totals.dupDir;
  if (dir == 0) return;
  AddDupName(names, name, rec.hostName, dir);
}

// The number of line characters (179, 192, 195) in a tree prefix.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == kVertical || c == kCorner || c == kTee;
  return lines;
}

// Stores a finished listing's totals in row n; its level is told by the
// lines of its prefix.
void FinishRow(DirEntry& row, const Totals& totals) {
  row.Bytes = totals.bytes;
  row.FileCount = totals.files;
  row.Level = static_cast<uint8_t>(1 + CountLines(row.TreeText.substr(0, row.PrefixLength)));
}

// Row n's listing ended on an error other than "no more files": not enough
// memory ends the scan; the root that gave no entry at all keeps its error
// for start-up to report; any other directory is marked and counted.  The
// row's level was taken before the mark, which may cut into its text.
void NoteFailure(ScanState& s, int32_t n, bool hidden, uint16_t error, bool started) {
  if (error == pc::doserr::NotEnoughMemory) throw std::bad_alloc();
  if (n == 1 && !started) {
    s.rootError = error;
    return;
  }
  ++s.unreadable;
  if (n == 1) s.p.dirs.rows[n].TreeText = std::string(kRootText) + kUnreadableMark;
  else MakeTreeText(s, n, hidden, true);
}

// Shows the directory about to be entered, one level below the innermost
// (or the first, with the whole path as its name), and unless the table is
// full gives it its row and a level whose listing is still to start; false
// when the table is full: the directory is not entered.
bool Enter(ScanState& s, Walk& w, std::string_view name, std::string_view hostName) {
  const bool first = w.levels.empty();
  const size_t parentLength = first ? 0 : w.levels.back().pathLength;
  const size_t length = first ? name.size() : parentLength + 1 + name.size();
  if (first) {
    w.shown = std::string(name.substr(0, kScanPathWidth));
  } else if (parentLength < kScanPathWidth) {
    w.shown.append("\\").append(name.substr(0, kScanPathWidth));
    w.shown.resize(std::min(length, kShownWidth));
  }
  ShowProgress(s.p.m, w.shown);
  if (s.p.dirs.Count >= TableBound(s.p, kMaxDirs)) {
    pc::Window(s.p.m, 1, 1, pc::kCols, pc::kRows);
    su::ShowHintLine(s.p.su, "Too many directories...hit enter for partial MAP");
    w.shown.resize(std::min(parentLength, kShownWidth));
    return false;
  }
  Level level;
  level.hidden = s.hidden;
  level.pathLength = length;
  level.row = AddRow(s, first ? 0 : w.levels.back().row, name, hostName);
  MarkProgress(s.p.m);
  ++s.depth;
  w.levels.push_back(std::move(level));
  return true;
}

// Ends the innermost level: its totals go to its row, and the path shown
// is its parent's again.
void Leave(ScanState& s, Walk& w) {
  Level& level = w.levels.back();
  level.totals.error = level.err;
  --s.depth;
  FinishRow(s.p.dirs.rows[level.row], level.totals);
  if (level.err != pc::doserr::NoMoreFiles)
    NoteFailure(s, level.row, level.hidden, level.err, level.totals.started);
  w.levels.pop_back();
  if (!w.levels.empty())
    w.shown.resize(std::min(w.levels.back().pathLength, kShownWidth));
}

// Handles the innermost level's entry: enters a subdirectory and starts
// its listing below the parent's, skips a 0x28 label, counts everything
// else as a file candidate.
void HandleEntry(ScanState& s, Walk& w) {
  Level& level = w.levels.back();
  const pc::SearchRec& rec = level.rec;
  const bool isSubdir = rec.attr == kSubdir || rec.attr == kHiddenSubdir;
  const bool isDot =
      isSubdir && (rec.name == std::string_view(".") || rec.name == std::string_view(".."));
  if (isSubdir && !isDot) {
    s.hidden = rec.attr == kHiddenSubdir;
    const size_t parent = w.levels.size() - 1;
    if (!Enter(s, w, rec.name, rec.hostName)) return;
    Level& child = w.levels.back();
    child.err = s.lister.FindFirstBelow(w.levels[parent].rec, w.levels[parent].rec.name, "*.*",
                                        pc::attr::Any, child.rec);
    child.totals.started = child.err == pc::doserr::Ok;
    return;
  }
  if (rec.attr == kSkippedLabel) return;
  level.totals.bytes = SaturatingAdd(level.totals.bytes, rec.size);
  RecordName(s, w, rec, level.totals);
  if (!isSubdir) ++level.totals.files;
}

}  // namespace

// The walk keeps its own stack of levels rather than the call stack, so a
// tree of any depth is scanned in the same order as one call per directory
// would: a directory's row, then its whole subtree, then its next sibling.
// Any error ends a listing and is kept in its totals.
void ScanDirectory(ScanState& s, std::string_view path, std::string_view mask,
                   uint16_t attributes) {
  Walk w;
  s.p.dupNames.LongNames = s.p.LongNames;
  s.p.dirs.LongNames = s.p.LongNames;
  if (!Enter(s, w, path, {})) return;
  Level& first = w.levels.back();
  first.err = s.lister.FindFirst(std::string(path) + std::string(mask),
                                 static_cast<uint8_t>(attributes), first.rec);
  first.totals.started = first.err == pc::doserr::Ok;
  while (!w.levels.empty()) {
    Level& level = w.levels.back();
    if (level.fetch) level.err = s.lister.FindNext(level.rec);
    level.fetch = true;
    if (level.err != pc::doserr::Ok) {
      Leave(s, w);
      continue;
    }
    HandleEntry(s, w);
  }
}

// Percent of the drive and of all bytes found; 0 where the base is 0.  The
// bytes found are summed in floating point, which cannot overflow where the
// rows together pass the 64-bit range.
void ComputePercentages(DirTable& table, int64_t driveSize) {
  double used = 0;
  for (int32_t i = 1; i <= table.Count; ++i) used += static_cast<double>(table.rows[i].Bytes);
  for (int32_t i = 1; i <= table.Count; ++i) {
    DirEntry& row = table.rows[i];
    const double bytes = static_cast<double>(row.Bytes);
    row.PercentOfTotal = driveSize == 0 ? 0 : bytes / static_cast<double>(driveSize) * 100;
    row.PercentOfUsed = used == 0 ? 0 : bytes / used * 100;
  }
}

namespace {

// Turns the connector of a row, if its prefix holds one, into a corner.
void CornerConnector(DirEntry& row) {
  const size_t at = row.TreeText.find(kTee);
  if (at < row.PrefixLength) row.TreeText[at] = kCorner;
}

// Sets the character of the row's prefix at 1-based position pos when it
// holds from.
void ReplaceAt(DirEntry& row, size_t pos, char from, char to) {
  std::string& text = row.TreeText;
  if (row.PrefixLength >= pos && text[pos - 1] == from) text[pos - 1] = to;
}

// Corners where the next row climbs back, and before a last row that is
// deeper than the one above it.
void CornerLastSiblings(DirTable& t) {
  for (int32_t i = 1; i <= t.Count - 1; ++i) {
    const uint8_t here = t.rows[i].Level, next = t.rows[i + 1].Level;
    if (next < here || (next > here && i == t.Count - 1)) CornerConnector(t.rows[i]);
  }
}

// The last row: a corner, and no lines in columns 2 and 4 below the tree.
void CloseLastRow(DirTable& t) {
  DirEntry& last = t.rows[t.Count];
  CornerConnector(last);
  if (last.Level > 1) ReplaceAt(last, 2, kVertical, ' ');
  if (last.Level > 2) ReplaceAt(last, 4, kVertical, ' ');
}

// Clears column 2 below the root's last directory and gives it a corner.
void CloseRootColumn(DirTable& t) {
  int32_t last = 0;
  for (int32_t i = 1; i <= t.Count; ++i)
    if (t.rows[i].Level == 2) last = i;
  if (last == 0 || last >= t.Count) return;
  for (int32_t i = t.Count - 1; i >= last; --i)
    if (t.rows[i].PrefixLength >= 2) t.rows[i].TreeText[1] = ' ';
  t.rows[last].TreeText[1] = kCorner;
}

}  // namespace

// Puts the corner characters into the tree texts (tables of two rows or more).
void FinishTreeLines(DirTable& table) {
  if (table.Count < 2) return;
  CornerLastSiblings(table);
  CloseLastRow(table);
  CloseRootColumn(table);
}

}  // namespace survey
