// Scaling the framebuffer to another size without losing its thin lines:
// an area of pixels takes its most frequent non-black colour.  Pure.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/graphics.h"

namespace pc {

// The colour of the shapes (the picture without its texts) in
// [x0, x1) x [y0, y1): the most frequent non-black one, black when there is
// none; the lower colour number wins a tie.  An empty range counts as one
// pixel wide or high.
uint8_t AreaColour(const Framebuffer& fb, int x0, int x1, int y0, int y1);

// The picture at width x height, one palette index a pixel.  At its own size
// or larger every pixel is repeated (a whole-number multiple repeats each
// alike); smaller, each pixel takes the AreaColour of the shapes it covers
// and the texts are drawn again in the 8x8 font at a whole-number scale at
// their scaled places, so that they stay readable instead of being sampled.
std::vector<uint8_t> ScalePicture(const Framebuffer& fb, int width, int height);

}  // namespace pc
