// Build-time tool: turns an 8x8 or 8x16 PSF console font (with its Unicode
// table) into a code page 437 font table: the 8x8 one the graphics adapter
// draws text with (kFont8x8), or the 8x16 one of the screenshot renderer
// (kFont8x16).
//
//   psf2font FONT.psf OUTPUT.cpp
//
// Each code page 437 character takes the glyph the font maps to its Unicode
// form; characters the font lacks stay blank.  The missing ones are listed on
// standard error so a change of font shows.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/cp437.h"

namespace {

// Forms a font may carry in place of the code page's own (triangles).
char32_t Alternative(char32_t cp) {
  switch (cp) {
    case 0x25BA: return 0x25B6;  // ► as ▶
    case 0x25C4: return 0x25C0;  // ◄ as ◀
    default: return 0;
  }
}

struct Psf {
  int glyphs = 0, height = 0;
  std::vector<uint8_t> bitmaps;
  std::map<char32_t, int> glyphOf;
};

// Reads an 8- or 16-row PSF1 file with a Unicode table; false when it is not
// one.
bool ReadPsf1(const std::vector<uint8_t>& d, Psf& f) {
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || !(d[2] & 0x02)) return false;
  f.glyphs = (d[2] & 0x01) ? 512 : 256;
  f.height = d[3];
  const size_t tableAt = 4 + static_cast<size_t>(f.glyphs) * f.height;
  if ((f.height != 8 && f.height != 16) || d.size() < tableAt) return false;
  f.bitmaps.assign(d.begin() + 4, d.begin() + static_cast<long>(tableAt));
  int glyph = 0;
  for (size_t i = tableAt; i + 1 < d.size() && glyph < f.glyphs; i += 2) {
    const char32_t v = d[i] | (d[i + 1] << 8);
    if (v == 0xFFFF) ++glyph;
    else if (v != 0xFFFE) f.glyphOf.emplace(v, glyph);
  }
  return true;
}

// The C++ source of the code page 437 table; codes the font lacks are
// added to missing.
std::string CppTable(const Psf& font, std::string& missing) {
  const std::string h = std::to_string(font.height);
  std::string out = "// Generated at build time from an 8x" + h +
                    " VGA console font; do not edit.\n";
  out += font.height == 8 ? "#include \"platform/core/font8x8.h\"\n"
                          : "#include <array>\n#include <cstdint>\n";
  out += "\nnamespace pc {\n\n";
  const std::string decl = "const std::array<std::array<uint8_t, " + h + ">, 256> kFont8x" + h;
  if (font.height != 8) out += "extern " + decl + ";\n";
  out += decl + " = {{\n";
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = code == 0 ? 0 : pc::Cp437ToUnicode(static_cast<uint8_t>(code));
    auto it = font.glyphOf.find(cp);
    if (it == font.glyphOf.end() && Alternative(cp)) it = font.glyphOf.find(Alternative(cp));
    if (it == font.glyphOf.end() && code != 0) missing += " " + std::to_string(code);
    out += "    {{";
    for (int row = 0; row < font.height; ++row) {
      const int bits = it == font.glyphOf.end()
                           ? 0
                           : font.bitmaps[static_cast<size_t>(it->second) * font.height + row];
      char hex[16];
      std::snprintf(hex, sizeof hex, "%s0x%02X", row ? ", " : "", bits);
      out += hex;
    }
    out += "}},  // " + std::to_string(code) + "\n";
  }
  return out + "}};\n\n}  // namespace pc\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: psf2font FONT.psf OUTPUT.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
  Psf font;
  if (!ReadPsf1(data, font)) {
    std::fprintf(stderr, "psf2font: %s is not an 8x8 or 8x16 PSF1 font with a Unicode table\n",
                 argv[1]);
    return 1;
  }
  std::string missing;
  const std::string out = CppTable(font, missing);
  if (!missing.empty())
    std::fprintf(stderr, "psf2font: blank glyphs for codes%s\n", missing.c_str());
  std::ofstream(argv[2], std::ios::binary) << out;
  return 0;
}
