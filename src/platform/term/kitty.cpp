// Kitty graphics protocol: PNG in base64 chunks.
#include "platform/term/kitty.h"

#include <algorithm>

#include "platform/core/pngwrite.h"

namespace pc {

// Each group of three bytes becomes 24 bits read as four 6-bit digits; a last group of one or two
// bytes still fills four characters, with '=' in place of the digits it lacks.
std::string Base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The output size is exact: 5 bytes give (5+2)/3*4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<uint8_t>(bytes[i + 2]);
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += n > 1 ? digits[(v >> 6) & 63] : '=';
    out += n > 2 ? digits[v & 63] : '=';
  }
  return out;
}

std::string EncodeKitty(const Framebuffer& fb, int cols, int rows) {
  const std::string png = EncodePng(fb);
  // A PNG that cannot be made gives no bytes at all, so nothing is drawn.
  if (png.empty()) return {};
  const std::string data = Base64(png);
  constexpr size_t kChunk = 4096;
  std::string out;
  for (size_t at = 0; at < data.size(); at += kChunk) {
    // For 10000 base64 characters the chunks start at 0, 4096 and 8192, and only the last is
    // marked m=0.
    const bool more = at + kChunk < data.size();
    out += "\x1b_G";
    // Only the first chunk carries the placement keys; later chunks carry only m.
    if (at == 0) {
      out += "a=T,f=100,q=2,i=" + std::to_string(kKittyImageId) + ",c=" + std::to_string(cols) +
             ",r=" + std::to_string(rows) + ",C=1,";
    }
    out += more ? "m=1;" : "m=0;";
    // The last chunk may be shorter, because append stops at the end of data.
    out.append(data, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string KittyDelete() {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(kKittyImageId) + "\x1b\\";
}

}  // namespace pc
