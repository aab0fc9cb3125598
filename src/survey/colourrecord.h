// The colour record inside the survey program's own executable, and the
// colour set decoded from it.  The configurator rewrites the record's digits.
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
std::string ReadOwnColourRecord();

// Decodes positions 6..31 into the set.  False, leaving the set as it was,
// when a pair does not read as a number or reads as a negative one (the
// caller shows "illegal colorset").
bool DecodeColourRecord(std::string_view record, ColourSet& set);

}  // namespace survey
