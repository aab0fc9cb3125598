// The tables of the detail windows: the extensions of one directory with
// their counts and byte totals and the files of one extension, with the
// 20- and 30-character rows the windows show them in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/dos.h"
#include "survey/dirtable.h"

namespace details {

constexpr int kMaxExtensions = 250;
constexpr int kMaxFileRows = 400;
constexpr int kExtRowWidth = 20;
constexpr int kFileRowWidth = 30;
constexpr int kFileNameWidth = 13;
constexpr char kNoExtension[] = ".___";

// One extension of one directory.
struct ExtEntry {
  std::string ExtText;  // ".EXE", ".C  ", ".___"; empty = row not in use
  int32_t ExtFiles = 0;
  int64_t ExtBytes = 0;
};

// Rows 1..ExtensionCount are in use (index 0 is unused).  RowOf finds an
// extension's row while entries are counted, so that a directory of very
// many extensions is counted in one pass.
struct ExtTable {
  int32_t ExtensionCount = 0;
  std::vector<ExtEntry> rows = std::vector<ExtEntry>(kMaxExtensions + 1);
  std::unordered_map<std::string, int32_t> RowOf;
};

// One file of the files window as its directory listed it.  Its row text
// is made from it only to be drawn.  With long names shown, its host name
// lies in the table's longNames (LongLength bytes from LongAt).
struct FileEntry {
  std::string Name;  // the DOS name, "NAME.EXT"
  int64_t Size = 0;
  uint8_t Attr = 0;
  uint8_t LongLength = 0;  // 0: none kept, the DOS name is shown
  uint32_t LongAt = 0;
};

// Rows 1..FileRowCount are in use (index 0 is unused).  LongNames says
// whether the rows keep and show their long names.
struct FileRows {
  int32_t FileRowCount = 0;
  std::vector<FileEntry> rows = std::vector<FileEntry>(kMaxFileRows + 1);
  bool LongNames = false;
  std::string longNames;
};

// Empties the rows, keeping long names from now on when longNames is set.
void ClearFileRows(FileRows& f, bool longNames);

// An entry's host name when one is kept; else empty.
std::string_view LongNameOf(const FileRows& f, const FileEntry& e);

// The name an entry's row shows: its long name in code page 437 when one is
// kept, else its DOS name.
std::string ShownFileName(const FileRows& f, const FileEntry& e);

// True for the entries neither window counts: "." and "..", and a volume
// label with the archive bit (attribute 28h).
bool SkippedEntry(const pc::SearchRec& rec);

// The extension of a DOS name, point included and padded to 4 characters;
// ".___" for a name without one.
std::string ExtensionOf(std::string_view name);

// Empties the table and its rows.
void ClearExtensionTable(ExtTable& t);

// Counts one entry under its extension; an entry whose extension finds no
// free row among the bound (250, or none once the limits are lifted) is
// counted nowhere, and false tells so.
bool CollectExtension(ExtTable& t, const pc::SearchRec& rec, int32_t bound = kMaxExtensions);

// What a table is sorted by: the extension window takes Extension, Count or
// Size, the files window Name or Size.
enum class SortBy { Extension, Count, Size, Name };

// Stable sort of rows 1..ExtensionCount: by extension text ascending, or
// by count or bytes, largest first (Name sorts as Extension).
void SortExtTable(ExtTable& t, SortBy by);

// One extension row: extension, count and bytes in 20 characters; a figure
// that would push the row past its width is shown in 1024-based units.
std::string ExtensionRow(const ExtEntry& e);

// One file row: the name padded to 13, the size with "," separators
// right-aligned in 11 (longer sizes take the room up to column 30 whole).
std::string FileRowText(std::string_view name, int64_t size);
std::string FileRowText(const FileEntry& e);
// An entry's row as the table shows it: a long name fitted with "~" to 12.
std::string FileRowText(const FileRows& f, const FileEntry& e);

// Adds one entry as a file row.  False when the table already held bound
// rows (400, or none once the limits are lifted) and the entry was left out.
bool CollectFileRow(FileRows& f, const pc::SearchRec& rec, int32_t bound = kMaxFileRows);

// Stable sort of rows 1..FileRowCount: by name as the row shows it (its
// first 12 characters, blank-padded), or by size, smallest first (anything
// but Size sorts by name).  Rows that keep long names sort by name on the
// whole long name folded to lower case in ASCII, ties broken by its bytes
// as they are.
void SortFileTable(FileRows& f, SortBy by);

// The bytes of row d and of every row below it in the tree, whatever its
// depth, held at the 64-bit limit rather than wrapped.
int64_t SubtreeBytes(const survey::DirTable& table, int32_t d);

// " CUM. SIZE = " and the subtree's bytes: whole while the text, centred
// over the extension window, still ends by column 80, else in units.
std::string CumulativeSizeText(int64_t bytes);

// The DOS error text of a code; empty for 0 and 18.
std::string DosErrorText(uint16_t code);

// path shortened from the left to at most width characters: "..." and the
// trailing components that fit, so that the file's name and its nearest
// directories stay readable.  A path that fits is returned whole.
std::string ShortenedPath(std::string_view path, size_t width);

}  // namespace details
