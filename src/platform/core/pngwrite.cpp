// Writing the framebuffer as a palette PNG through libpng, into memory.
#include "platform/core/pngwrite.h"

#include <png.h>

#include <vector>

namespace pc {

namespace {

// libpng's write callback: each chunk of encoded bytes is appended to the std::string that
// EncodePng registered as the I/O pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so libpng's flush request has nothing to do.
void NoFlush(png_structp) {}

// Two pixels a byte, the left one in the high half.
std::vector<png_byte> PackRow(const Framebuffer& fb, int y) {
  // Rounds up for odd widths: 5 pixels take 3 bytes, and the last byte's low half stays 0 from
  // this initial fill.
  std::vector<png_byte> row(static_cast<size_t>(fb.width + 1) / 2, 0);
  for (int x = 0; x < fb.width; ++x)
    row[static_cast<size_t>(x) / 2] |= static_cast<png_byte>((fb.At(x, y) & 15) << (x % 2 ? 0 : 4));
  return row;
}

}  // namespace

std::string EncodePng(const Framebuffer& fb) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; both structs are then freed and an empty string is
  // returned, as the header promises.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  // Bit depth 4 with a palette matches PackRow's two pixels a byte.
  png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height),
               4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < fb.height; ++y) {
    std::vector<png_byte> row = PackRow(fb, y);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace pc
