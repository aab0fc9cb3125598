// The colour record's format: its decoding into the colour set, and the
// search for its marker in the survey program's file.  The record itself
// lives in ownrecord.cpp, which only the survey program links.
#include "colourrecord/colourrecord.h"

#include <optional>

namespace survey {

namespace {

// Value of a decimal (or, with hex, hexadecimal) digit, or -1.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a whole number as the DOS-era number reader does: blanks, then an
// optional sign, then decimal digits or "$" and hexadecimal digits, up to
// the end of the text.  Nothing when any character is left over.
std::optional<int> ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return std::nullopt;
  int value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
  }
  return negative ? -value : value;
}

}  // namespace

// Slot k is the pair at positions 2k+4 and 2k+5.  A pair that does not read
// as a number, or reads as a negative one (no slot can hold it), fails.
bool DecodeColourRecord(std::string_view record, ColourSet& set) {
  if (record.size() < 31) return false;
  ColourSet decoded;
  for (int k = 1; k <= 13; ++k) {
    const std::optional<int> value = ReadNumber(record.substr(2 * k + 3, 2));
    if (!value || *value < 0) return false;
    decoded.slot[k] = *value;
  }
  set = decoded;
  return true;
}

long FindRecordMarker(std::string_view bytes, long from, long to) {
  const long size = static_cast<long>(bytes.size());
  for (long p = from < 0 ? 0 : from; p <= to && p + kRecordMarkerLength <= size; ++p)
    if (StartsWithRecordMarker(bytes.substr(static_cast<size_t>(p)))) return p;
  return -1;
}

}  // namespace survey
