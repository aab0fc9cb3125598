// Code page 437: the character set of the PC text screen, as Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The Unicode code point a code page 437 byte shows as.  Code 0 shows as a
// blank, as it does on the screen.
char32_t Cp437ToUnicode(uint8_t code);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// The code page 437 byte for a code point, or '?' when it has none.
uint8_t UnicodeToCp437(char32_t cp);

// A host name read as UTF-8, in code page 437 for the screen: each
// character as its glyph, or '?' for one code page 437 has no glyph for and
// for each byte that is not part of a valid UTF-8 sequence.
std::string HostNameToCp437(std::string_view name);

}  // namespace pc
