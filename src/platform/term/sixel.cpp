// Sixel encoding of the framebuffer through libsixel, palette as given.
#include "platform/term/sixel.h"

#include <sixel/sixel.h>

#include <vector>

#include "platform/core/scale.h"

namespace pc {

namespace {

// The libsixel write callback: priv is the string handed to sixel_output_new, so each chunk of the
// sequence is appended to it, and 0 reports success.
int Append(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return 0;
}

}  // namespace

std::string EncodeSixel(const Framebuffer& fb, int width, int height) {
  if (width <= 0 || height <= 0 || fb.width <= 0 || fb.height <= 0) return {};
  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, Append, &out, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  unsigned char palette[16 * 3];
  for (int i = 0; i < 16; ++i) {
    // Each entry is split into bytes as red, green and blue; for example, 0x123456 gives 0x12,
    // 0x34 and 0x56.
    palette[i * 3] = static_cast<unsigned char>(kPalette[i] >> 16);
    palette[i * 3 + 1] = static_cast<unsigned char>(kPalette[i] >> 8);
    palette[i * 3 + 2] = static_cast<unsigned char>(kPalette[i]);
  }
  sixel_dither_set_palette(dither, palette);
  // With PAL8, each byte of the scaled picture is read as an index into these 16 colours.
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  std::vector<unsigned char> pixels = ScalePicture(fb, width, height);
  const SIXELSTATUS status = sixel_encode(pixels.data(), width, height, 0, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  // A failed encode may already have appended part of a sequence to out, so that part is thrown
  // away.
  return SIXEL_FAILED(status) ? std::string() : out;
}

}  // namespace pc
