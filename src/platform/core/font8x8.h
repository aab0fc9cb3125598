// The 8x8 code page 437 font of the graphics adapter: one byte a glyph row,
// row 0 at the top, the most significant bit leftmost.  The table is made
// at build time from the VGA console font.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

extern const std::array<std::array<uint8_t, 8>, 256> kFont8x8;

}  // namespace pc
