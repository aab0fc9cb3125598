// The main screen: the directory map's header, headings, frame, totals and
// hint line, and the 58-character map rows the list shows in the frame.
#pragma once

#include <cstdint>
#include <string>

#include "survey/dirtable.h"
#include "survey/program.h"
#include "ui/listbrowser.h"

namespace survey {

// Geometry of the map's list window.
constexpr int kMapTop = 6;
constexpr int kMapLeft = 11;
constexpr int kMapWidth = 58;
constexpr int kMapMaxLines = 17;

// Number of window lines: the smaller of 17 and the table's Count.
int MapLines(const DirTable& table);

// One map row: name (25), bytes (10), files (4) and the two percentages,
// cut to 58 characters.  Figures too wide for their field are shown in
// 1024-based units rather than cut.
std::string MapRow(const DirEntry& entry);

// The map rows of the directory table, each made from its entry when it is
// shown.
ListRows MapRows(const Program& p);

// Draws everything around the map rows once and clears the list area;
// ends with the whole screen as the window and the cursor at (1, 1).  The
// drive's figures it shows are kept in DriveTotal and DriveFree.
void DrawMainScreen(Program& p);

// The totals line on row 24 for a drive of total bytes with free bytes left.
void DrawTotals(Program& p, int64_t total, int64_t free);

// The main hint line on row 25.
void ShowMainHint(Program& p);

}  // namespace survey
