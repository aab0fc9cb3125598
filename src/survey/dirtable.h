// The tables the directory scan fills: one row per directory in tree order,
// and the file names and directory paths the duplicate finder reads.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/namearena.h"

namespace survey {

constexpr int kMaxDirs = 200;
constexpr int kMaxNames = 4000;
// The bound of every table once the limits are lifted: none a drive reaches.
constexpr int32_t kNoBound = std::numeric_limits<int32_t>::max();
constexpr int kPathWidth = 30;   // stored path texts
constexpr int kTreeWidth = 40;   // tree texts
constexpr int kMapTreeWidth = 25;  // the part of a tree text the map shows
constexpr int kScanPathWidth = 79;

// Code page 437 line characters of the tree.
constexpr char kVertical = static_cast<char>(179);  // │
constexpr char kCorner = static_cast<char>(192);    // └
constexpr char kTee = static_cast<char>(195);       // ├
constexpr char kHorizontal = static_cast<char>(196);  // ─

// The marks a directory's name may carry, as bits of DirEntry::Marks and
// as the texts after its name.
constexpr uint8_t kMarkHidden = 1, kMarkUnreadable = 2;
constexpr char kHiddenMark[] = " (H)";
constexpr char kUnreadableMark[] = " (!)";

// One directory of the scan, numbered by its row in the map.  Its full
// path is kept as its parent's row and its own name (see FullPath), so a
// tree of any depth costs the same per row.
// (The small fields lie together: a row takes 104 bytes, not 112, with
// 32-byte strings.)
struct DirEntry {
  std::string TreeText;       // tree prefix, connector and name; at most 40
  int64_t Bytes = 0;          // bytes of the files directly in the directory
  double PercentOfTotal = 0;  // of the drive's size
  double PercentOfUsed = 0;   // of all bytes found
  int32_t FileCount = 0;      // entries directly in it that count as files
  // The row of the directory holding this one; 0 for the directory the
  // scan started from.
  int32_t Parent = 0;
  uint8_t Level = 1;  // 1 for the root
  // How many characters of TreeText are the tree's lines and blanks before
  // the name: the lines are found there, never in the name.
  uint8_t PrefixLength = 0;
  uint8_t Marks = 0;  // kMarkHidden, kMarkUnreadable
  // Its name as listed; for a row without a parent, the whole path it was
  // scanned by ("C:").
  std::string Name{};
};

// a + b, held at the largest (or smallest) 64-bit value instead of wrapping:
// sparse files can claim more bytes together than 64 bits can count.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Element n of a table numbered from 1, the table grown to hold it first.
// Tables start with room for the program's own bounds; only a run with the
// limits lifted makes them grow.
template <class Table>
auto& Slot(Table& table, int32_t n) {
  if (static_cast<size_t>(n) >= table.size()) table.resize(static_cast<size_t>(n) + 1);
  return table[static_cast<size_t>(n)];
}

// Rows are numbered from 1; index 0 is unused.  With long names shown,
// each row's host name lies in longNames and longAt[n] tells where (offset
// << 8 | length; 0: none, the row's Name is shown as it is spelled the
// same); without them both stay empty.
struct DirTable {
  int32_t Count = 0;
  std::vector<DirEntry> rows = std::vector<DirEntry>(kMaxDirs + 1);
  std::string longNames;
  std::vector<uint64_t> longAt;
  bool LongNames = false;  // the screens show long names
};

// The texts of a row's marks, the hidden one first.
inline std::string MarksText(const DirEntry& row) {
  std::string marks = row.Marks & kMarkHidden ? kHiddenMark : "";
  if (row.Marks & kMarkUnreadable) marks += kUnreadableMark;
  return marks;
}

// Keeps hostName as row n's long name, unless it is spelled as the row's
// Name (or past 255 bytes, which no host gives).
void SetLongName(DirTable& table, int32_t n, std::string_view hostName);

// Row n's long name as the host spells it; empty when none is kept.
std::string_view LongNameOf(const DirTable& table, int32_t n);

// Row n's path as the screens show it with long names: the scanned path of
// its top row, then each directory's long name in code page 437 (its DOS
// name where none is kept), joined by "\".
std::string LongPath(const DirTable& table, int32_t n);

// The full DOS path of row n ("C:", "C:\DOS\UTIL"), for file work: the
// names of its ancestors and its own, joined by "\".
inline std::string FullPath(const DirTable& table, int32_t n) {
  size_t length = 0;
  for (int32_t i = n; i > 0; i = table.rows[i].Parent) length += table.rows[i].Name.size() + 1;
  std::string path(length - 1, '\\');
  for (int32_t i = n; i > 0; i = table.rows[i].Parent) {
    const std::string& name = table.rows[i].Name;
    length -= name.size() + 1;
    path.replace(length, name.size(), name);
  }
  return path;
}

constexpr size_t kDupNameWidth = 12;  // "NAME.EXT" padded with blanks

// One file of the duplicate finder's list, in 16 bytes (a scan with the
// limits lifted keeps millions, none of them on the heap): the number of
// its directory in the directory list, and what tells its DOS name and the
// name it is compared by.  That name is the host's name folded to upper
// case in ASCII (a-z only; upper as DOS names are, so that names that are
// valid 8.3 names keep the order of their DOS names).
//  - A host name that folds to its DOS name (every valid 8.3 name not shown
//    with an added ".EXE"), or none known, keeps the DOS name itself in
//    Text, cut or padded with blanks to 12.
//  - Any other keeps its folded name in the list's hostNames, and Text
//    holds a 0 then where it lies and how its DOS name is made again from
//    it: its own 8.3 name or its alias number, with or without the .EXE
//    rule (a DOS name made otherwise is kept after the host name).
// With LongNames, the host name as spelled follows its folded name, and one
// spelled as its DOS name keeps nothing but Text.
struct DupName {
  std::array<char, kDupNameWidth> Text{};
  int32_t Dir = 0;
};
static_assert(sizeof(DupName) == 16, "a name list entry stays 16 bytes");

// Entries are numbered from 1; index 0 is unused.  They lie in blocks (a
// deque), so that millions of them grow without a doubled copy beside them.
// A host name met again among the last names kept is kept once: recent
// tells where those lie, by a quick hash of their bytes.
struct DupNameList {
  int32_t Count = 0;
  std::deque<DupName> entries = std::deque<DupName>(kMaxNames + 1);
  pc::NameArena hostNames;
  std::vector<uint64_t> recent;
  bool LongNames = false;
};

// Appends entry n = Count + 1 for the file dosName, whose host name is
// hostName, in the directory numbered dir.
void AddDupName(DupNameList& names, std::string_view dosName, std::string_view hostName,
                int32_t dir);

// An entry's DOS name as shown: its 12 characters, blanks included.
std::string DupShownName(const DupNameList& names, const DupName& entry);

// A place in hostNames in 48 bits (block << 24 | offset: no block of the
// arena reaches 2^24 bytes), and back.
inline uint64_t DupPackedPlace(uint64_t place) { return (place >> 32) << 24 | (place & 0xFFFFFF); }
inline uint64_t DupUnpackedPlace(uint64_t packed) {
  return (packed >> 24) << 32 | (packed & 0xFFFFFF);
}

// For an entry whose Text starts with 0: where its folded name lies (Text's
// last 6 bytes) and its length (the byte before them).
inline uint64_t DupNamePlace(const DupName& entry) {
  uint64_t tail = 0;
  std::memcpy(&tail, entry.Text.data() + 4, 8);
  return DupUnpackedPlace(tail >> 16);
}
inline size_t DupNameLength(const DupName& entry) {
  return static_cast<uint8_t>(entry.Text[5]);
}

// The name an entry is compared by: its folded host name.
inline std::string_view DupCompareName(const DupNameList& names, const DupName& entry) {
  if (entry.Text[0] == 0) return names.hostNames.Get(DupNamePlace(entry), DupNameLength(entry));
  size_t length = kDupNameWidth;
  while (length > 0 && entry.Text[length - 1] == ' ') --length;
  return std::string_view(entry.Text.data(), length);
}

// An entry's host name as spelled, kept when the list keeps long names;
// else empty.
std::string_view DupLongName(const DupNameList& names, const DupName& entry);

// Paths of the directories that hold recorded files, and Rows each one's
// row in the directory table (whose FullPath tells them apart).  Each one's
// first 30 characters are shown (DupDirPath): those of its row's FullPath,
// as the scan met them, unless a path is kept for it in pathTexts, with
// pathAt[n] telling where (offset << 8 | length).
struct DupDirList {
  int32_t Count = 0;
  pc::NameArena pathTexts;
  std::vector<uint64_t> pathAt;
  std::vector<int32_t> Rows = std::vector<int32_t>(kMaxDirs + 1);
};

// Keeps path (its first 255 bytes) as directory n's path for showing.
inline void SetDupDirPath(DupDirList& dirs, int32_t n, std::string_view path) {
  path = path.substr(0, 0xFF);
  Slot(dirs.pathAt, n) = dirs.pathTexts.Add(path) << 8 | path.size();
}

// The first width characters of FullPath(table, n), without building the
// rest of a deep path.
inline std::string FullPathStart(const DirTable& table, int32_t n, size_t width) {
  std::vector<int32_t> chain;
  for (int32_t i = n; i > 0; i = table.rows[i].Parent) chain.push_back(i);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend() && path.size() < width; ++it) {
    if (it != chain.rbegin()) path += '\\';
    path += table.rows[*it].Name;
  }
  return path.substr(0, width);
}

// Directory n's path as shown: the one kept, else the first 30 characters
// of its row's path in the table (when one is given); else empty.
inline std::string DupDirPath(const DupDirList& dirs, const DirTable* table, int32_t n) {
  const uint64_t at = n > 0 && static_cast<size_t>(n) < dirs.pathAt.size() ? dirs.pathAt[n] : 0;
  if ((at & 0xFF) != 0) return std::string(dirs.pathTexts.Get(at >> 8, at & 0xFF));
  if (table == nullptr || n < 1 || n > dirs.Count || static_cast<size_t>(n) >= dirs.Rows.size())
    return {};
  const int32_t row = dirs.Rows[n];
  if (row < 1 || row > table->Count) return {};
  return FullPathStart(*table, row, kPathWidth);
}

}  // namespace survey
