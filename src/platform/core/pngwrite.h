// The framebuffer as a palette PNG file (16 colours, 4 bits a pixel).
#pragma once

#include <string>

#include "platform/core/graphics.h"

namespace pc {

// The PNG file's bytes; empty if libpng failed.
std::string EncodePng(const Framebuffer& fb);

}  // namespace pc
