// Reading palette PNG files and comparing them with golden images.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless_harness.h"

namespace testing_support {

namespace {

// The input bytes and the read position shared with libpng's read callback.
struct Reader {
  const std::string* data;
  size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  // png_error does not return: it jumps back to the setjmp in DecodePalettePng, which then returns
  // false.
  if (r->at + length > r->data->size()) png_error(png, "short file");
  std::copy_n(r->data->data() + r->at, length, out);
  r->at += length;
}

}  // namespace

bool DecodePalettePng(const std::string& file, int& width, int& height,
                      std::vector<uint8_t>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  Reader reader{&file};
  // Any libpng error later in this function lands here, frees both structs and returns false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadBytes);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) png_error(png, "not a palette");
  // Packing widens 1-, 2- and 4-bit indices to one byte each, so a row fills exactly width bytes.
  png_set_packing(png);  // one index a byte
  png_read_update_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  pixels.assign(static_cast<size_t>(width) * height, 0);
  // Pixels are stored row by row, y times width being the start of row y.
  for (int y = 0; y < height; ++y) png_read_row(png, &pixels[static_cast<size_t>(y) * width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

::testing::AssertionResult MatchesGoldenPng(const std::string& png, const std::string& name) {
  namespace fs = std::filesystem;
  const std::string path = std::string(CVSU_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  if (UpdatingGoldens()) {
    std::ofstream(path, std::ios::binary) << png;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  int gw = 0, gh = 0, w = 0, h = 0;
  std::vector<uint8_t> want, got;
  if (!DecodePalettePng(ss.str(), gw, gh, want)) return ::testing::AssertionFailure() << "bad " << path;
  if (!DecodePalettePng(png, w, h, got)) return ::testing::AssertionFailure() << "unreadable PNG";
  // Sizes are compared first so that indexing want with got's indices stays in range.
  if (w != gw || h != gh)
    return ::testing::AssertionFailure() << "size " << w << "x" << h << ", golden " << gw << "x" << gh;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure()
             << "pixel (" << i % w << ", " << i / w << ") is " << int(got[i]) << ", golden "
             << int(want[i]) << " (" << name << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
