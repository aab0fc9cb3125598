// The title screen shown while the drive is scanned: the program's name,
// its features on raised labels, the credit, and the right-hand panel whose
// lower part takes the scan's progress.
#pragma once

#include <string_view>

#include "survey/program.h"

namespace survey {

// Draws the title screen.  Leaves the text window at columns 36-78, rows
// 2-20 with " Reading :" written on its first line and the cursor at the
// start of its second line.
void DrawTitleScreen(Program& p);

// Writes text at (column, row) of the current window in the text colours
// with a half-block shadow after it and under it in the shadow colours; on
// a monochrome screen the text alone, light grey on black.
void DrawShadowedLabel(Program& p, int column, int row, int textFg, int textBg, int shadowFg,
                       int shadowBg, std::string_view text);

// A shadow column in the current colours on rows row+1 .. row+height of
// column: a lower half-block, then full blocks.  Nothing on monochrome.
void DrawShadowColumn(Program& p, int column, int row, int height);

}  // namespace survey
