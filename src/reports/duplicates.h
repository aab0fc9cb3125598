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

// The rows found, 1..count, each showing an entry of the name list.  Rows
// that show consecutive entries are kept as one run: its first entry and
// the number of its first row, the run lasting until the next one's first
// row.  A row's text (DupRowText) is made only when it is shown or written,
// so that a long list holds eight bytes a run.
struct DupRows {
  struct Run {
    int32_t entry = 0, row = 0;
  };
  int32_t count = 0;
  std::vector<Run> runs;
  // Where the texts come from: the names, their directories, and the table
  // that gives the directories' paths (long ones when long names are shown),
  // or none.
  const survey::DupNameList* names = nullptr;
  const survey::DupDirList* dirs = nullptr;
  const survey::DirTable* table = nullptr;
};

// The place in the name list of the entry row n (1..count) shows.
int32_t DupRowEntry(const DupRows& rows, int32_t n);

// Row n's text: the 12-character name, a blank and the directory's path,
// cut to 30 characters.  With a directory table and a list that keeps long
// names, the long name fitted to 12 and the directory's long path cut from
// the left to the 17 characters left of the row.
std::string DupRowText(const DupRows& rows, int32_t n);

// Sorts the name list by the names it compares (the folded host names),
// then by the directory number as text.
void SortDupNames(survey::DupNameList& names);

// Walks the sorted name list and fills the rows with every entry whose
// compared name equals its neighbour's, where that name lies in two
// directories or more; each row shows the entry's own DOS name.  A long list
// keeps at most bound rows (149, or every row once the limits are lifted):
// once it is that long, each further step drops its last row.  True when a
// row was dropped so.  The rows refer to names, dirs and table, which must
// outlive them.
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
