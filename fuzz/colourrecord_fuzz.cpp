// Fuzzes the colour record's decoder and the search for its marker with
// arbitrary bytes, as the configurator meets them in a file it is given.
// A record that decodes gives slots of two characters' worth (0..255 at
// most); one that does not leaves the set as it was; the marker found is
// the first in the range searched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "colourrecord/colourrecord.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  survey::ColourSet set;
  set.slot.fill(-7);
  if (survey::DecodeColourRecord(bytes, set)) {
    Check(set.slot[0] == 0);
    for (int k = 1; k <= 13; ++k) Check(set.slot[k] >= 0 && set.slot[k] <= 255);
  } else {
    for (int v : set.slot) Check(v == -7);
  }
  const long from = size > 0 ? data[0] % 8 : 0;
  const long to = static_cast<long>(size) - 2;
  const long at = survey::FindRecordMarker(bytes, from, to);
  if (at >= 0) {
    Check(at >= from && at <= to && survey::StartsWithRecordMarker(bytes.substr(at)));
    for (long p = from; p < at; ++p) Check(!survey::StartsWithRecordMarker(bytes.substr(p)));
  } else {
    for (long p = from; p <= to && p < static_cast<long>(size); ++p)
      Check(!survey::StartsWithRecordMarker(bytes.substr(p)));
  }
  return 0;
}
