// The colour record inside the survey program's own executable, and the
// colour set decoded from it.  The configurator rewrites the record's digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace survey {

constexpr int kRecordLength = 36;
constexpr char kRecordMarker[] = "CVSUA";
constexpr char kRecordDefaultDigits[] = "11030115041413150400141411";
// Where the configurator looks for the marker's first byte in the file.
constexpr long kRecordSearchFrom = 29501;
constexpr long kRecordSearchTo = 54994;

// Slot 1..13 (index 0 unused).
struct ColourSet {
  std::array<int, 14> slot{};
};

// The 36 characters of the record as they stand in the loaded executable.
std::string ReadOwnColourRecord();

// Decodes positions 6..31 into the set.  False when a pair does not read as
// a number (the caller shows "illegal colorset").
bool DecodeColourRecord(std::string_view record, ColourSet& set);

}  // namespace survey
