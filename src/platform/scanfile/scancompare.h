// What changed between two scans: their directories matched by host path
// relative to each scan's root, and for each the own bytes (the apparent
// sizes of the entries directly in it that are no directories, a hard link
// counted wherever it is listed) and the own file count (those entries).
// A row for each directory whose bytes or files changed, and for each one
// that is new or gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scanfile/scantree.h"

namespace scanfile {

// A directory's own bytes and files in one scan.
struct OwnCounts {
  uint64_t bytes = 0;  // saturates at 2^64-1
  uint64_t files = 0;
};

OwnCounts OwnCountsOf(const ScanTree& tree, ScanTree::Index dir);

struct ChangeRow {
  enum class Kind { Changed, New, Vanished };
  Kind kind = Kind::Changed;
  std::string path;  // host names from the root, joined by '/'; empty for the root
  OwnCounts before, after;

  // The change, as a sign and a size.
  bool BytesGrew() const { return after.bytes >= before.bytes; }
  uint64_t BytesChange() const {
    return BytesGrew() ? after.bytes - before.bytes : before.bytes - after.bytes;
  }
  bool FilesGrew() const { return after.files >= before.files; }
  uint64_t FilesChange() const {
    return FilesGrew() ? after.files - before.files : before.files - after.files;
  }
};

// The rows from older to newer, widest byte change first (then by path).
std::vector<ChangeRow> CompareScans(const ScanTree& older, const ScanTree& newer);

// The ordering of the rows: by the size of the byte change, widest first;
// by path; by the size of the file count's change, widest first.
enum class ChangeOrder { Bytes, Name, Files };
void SortChanges(std::vector<ChangeRow>& rows, ChangeOrder order);

// The rows as text, one line each: "+5,000,000<TAB>+1<TAB>E/F", the root
// as ".", a new directory with "<TAB>new" after its path and a vanished one
// with "<TAB>vanished"; names shown safe for a terminal.
std::string ChangeReport(const std::vector<ChangeRow>& rows);

// A whole number grouped by commas ("1,024").
std::string Grouped(uint64_t n);
// A whole number grouped by commas, with its sign ("+1,024", "-5", "0").
std::string SignedGrouped(bool grew, uint64_t size);

}  // namespace scanfile
