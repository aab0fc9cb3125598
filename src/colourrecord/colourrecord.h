// The colour record inside the survey program's own executable, and the
// colour set decoded from it.  The configurator rewrites the record's digits;
// both programs share this format code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace survey {

constexpr int kRecordLength = 36;
// The marker is kept in two pieces, so that the survey program's file holds
// no copy of it other than the record itself.
constexpr char kRecordMarkerHead[] = "CVSU";
constexpr char kRecordMarkerTail = 'A';
constexpr int kRecordMarkerLength = 5;
// The 13 two-digit slots follow the marker.
constexpr int kRecordDigitsLength = 26;
// The digits as shipped (the configurator's defaults).
constexpr char kRecordDefaultDigits[] = "11030115041413150400141411";
// Where the configurator looks for the marker's first byte in the file.
constexpr long kRecordSearchFrom = 29501;
constexpr long kRecordSearchTo = 54994;

// Slot 1..13 (index 0 unused).
struct ColourSet {
  std::array<int, 14> slot{};
};

// True when text begins with the record's marker.
inline bool StartsWithRecordMarker(std::string_view text) {
  return text.size() >= kRecordMarkerLength && text.substr(0, 4) == kRecordMarkerHead &&
         text[4] == kRecordMarkerTail;
}

// The 36 characters of the record as they stand in the loaded executable.
// Defined beside the record itself, which only the survey program carries.
std::string ReadOwnColourRecord();

// Decodes positions 6..31 into the set.  False, leaving the set as it was,
// when a pair does not read as a number or reads as a negative one (the
// caller shows "illegal colorset").
bool DecodeColourRecord(std::string_view record, ColourSet& set);

// The offset of the first marker whose first byte lies in from..to, among
// the bytes given (a file's bytes from its offset 0); -1 when there is none.
// A marker that the bytes cut short is not found.
long FindRecordMarker(std::string_view bytes, long from = kRecordSearchFrom,
                      long to = kRecordSearchTo);

}  // namespace survey
