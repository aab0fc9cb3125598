// The framebuffer in the kitty graphics protocol: a PNG file sent in
// base64 chunks, placed over a number of cells.  Pure: returns bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/graphics.h"

namespace pc {

// The image number the program's picture uses.
constexpr int kKittyImageId = 1;

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

// The escape sequences that show the picture as a PNG over cols x rows
// cells from the cursor (chunks of at most 4096 base64 characters, the
// terminal's answers suppressed).
std::string EncodeKitty(const Framebuffer& fb, int cols, int rows);

// Removes the picture from the terminal.
std::string KittyDelete();

}  // namespace pc
