// The duplicate finder: the file names the scan found in more than one
// directory, in a framed window whose F5 writes them to CVSU.DUP.
#pragma once

#include <string>
#include <vector>

#include "survey/dirtable.h"
#include "survey/program.h"

namespace reports {

constexpr int kDupRowCapacity = 300;
constexpr int kDupRowWidth = 30;
constexpr int kMaxDupRows = 149;  // rows kept after every step

// The rows found: rows[1..count] (row 0 unused), each the 12-character name,
// a blank and the directory's path, cut to 30 characters.
struct DupRows {
  int32_t count = 0;
  std::vector<std::string> rows = std::vector<std::string>(kDupRowCapacity + 1);
};

// Sorts the name list by the names it compares (the folded host names),
// then by the directory number as text.
void SortDupNames(survey::DupNameList& names);

// Walks the sorted name list and fills the rows with every entry whose
// compared name equals its neighbour's, where that name lies in two
// directories or more; each row shows the entry's own DOS name.  A long list
// keeps at most bound rows (149, or every row once the limits are lifted):
// once it is that long, each further step drops its last row.  True when a
// row was dropped so.
// With a directory table and a list that keeps long names, a row shows the
// long name fitted to 12 and the directory's long path cut from the left to
// the 17 characters left of the row.
bool FindDupRows(const survey::DupNameList& names, const survey::DupDirList& dirs, DupRows& out,
                 int32_t bound = kMaxDupRows, const survey::DirTable* table = nullptr);

// What CVSU.DUP holds for the rows: a heading, an empty line and the rows as
// shown, each line ended by CR LF, with "?" for any byte below 0x20 and for
// 0x7F in a row.
std::string DupFileText(const DupRows& rows);

// F5 in the window: writes CVSU.DUP into the current directory, replacing
// one there; a failure is told on the hint line and waits for a key.
void WriteDuplicatesFile(survey::Program& p, const DupRows& rows);

// F3 in the map: sorts the names on first use, finds the duplicates and
// shows them until Enter, Esc or F5; the screen then comes back as it was.
void FindDuplicates(survey::Program& p);

}  // namespace reports
