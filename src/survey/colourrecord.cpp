// The colour record: its one copy in the executable, read back from the
// loaded image, and its decoding into the colour set.
#include "survey/colourrecord.h"

#include <optional>

// The record as shipped.  It lives in a section of its own, which the link
// of the survey program places at a fixed file offset; the configurator
// rewrites its digits in the file.  It is given in assembly so that this is
// the only copy of the marker: the compiler knows nothing of its value, so
// it is neither folded into code nor repeated in the debugging information.
asm(".pushsection .cvsu_colour, \"a\"\n"
    "cvsu_colour_record:\n"
    "  .ascii \"CVSUA11030115041413150400141411MARKB\"\n"
    ".popsection\n");
extern "C" __attribute__((visibility("hidden")))
const char cvsu_colour_record[survey::kRecordLength];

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

// Copies the record out of the mapped image through a volatile pointer, so
// that the bytes are those of the file as loaded, never a folded constant.
std::string ReadOwnColourRecord() {
  const volatile char* const image = cvsu_colour_record;
  std::string record(kRecordLength, ' ');
  for (int i = 0; i < kRecordLength; ++i) record[i] = image[i];
  return record;
}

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

}  // namespace survey
