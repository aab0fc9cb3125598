// Laying the framebuffer's texts out on a grid of half-block cells: lists
// in their frames, captions, and labels kept apart (see halfblock.h).
#pragma once

#include <vector>

#include "platform/core/graphics.h"
#include "platform/core/halfblock.h"

namespace pc {

// Writes the texts of fb into cells (cols x rows, row-major), which already
// hold the scaled shapes; a list's frame is redrawn at the size it needs.
void LayTextsOnCells(const Framebuffer& fb, int cols, int rows, std::vector<BlockCell>& cells);

}  // namespace pc
