// The framebuffer as a sixel image (through libsixel), with the exact 16
// palette colours, scaled to a size in terminal pixels.  Pure: returns bytes.
#pragma once

#include <string>

#include "platform/core/graphics.h"

namespace pc {

// The DCS sixel sequence of the picture scaled to width x height (see
// ScalePicture: thin lines kept, texts redrawn when it shrinks); empty when
// libsixel fails or the size is not positive.
std::string EncodeSixel(const Framebuffer& fb, int width, int height);

}  // namespace pc
