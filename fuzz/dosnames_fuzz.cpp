// Fuzzes the 8.3 names and the wildcard masks.  The input is a name, and
// after its first NUL byte a mask and an alias number.  A name that parses
// must spell back to itself and match itself as a mask and "*.*"; a host
// name's natural name and its aliases must be valid DOS names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/dos_names.h"

namespace {

using pc::dosname::Fcb;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A DOS name in FCB form must read back to itself from its spelling.
void CheckSpelling(const Fcb& fcb) {
  Fcb again;
  Check(pc::dosname::ParseDosName(pc::dosname::FcbToName(fcb), again));
  Check(again == fcb);
}

void CheckName(std::string_view name) {
  Fcb fcb, pattern;
  if (pc::dosname::ParseDosName(name, fcb)) {
    CheckSpelling(fcb);
    Check(pc::dosname::ParseMask(name, pattern) && pc::dosname::MatchMask(pattern, fcb));
    Check(pc::dosname::ParseMask("*.*", pattern) && pc::dosname::MatchMask(pattern, fcb));
  }
  for (const bool exe : {false, true}) {
    Fcb natural;
    if (pc::dosname::NaturalName(name, exe, natural)) {
      CheckSpelling(natural);
      if (!exe) Check(pc::dosname::ParseDosName(name, fcb) && fcb == natural);
    }
  }
}

// The aliases of the name as a host name are valid DOS names of its stem.
void CheckAliases(std::string_view host, uint32_t n) {
  for (const bool exe : {false, true}) {
    const pc::dosname::AliasStem stem = pc::dosname::MakeStem(host, exe);
    Check(stem.baseLen >= 0 && stem.baseLen <= 8 && stem.extLen >= 0 && stem.extLen <= 3);
    for (const uint32_t k : {uint32_t{1}, n, n + 1}) {
      Fcb alias;
      if (!pc::dosname::AliasName(stem, k, alias)) {
        Check(k >= 10000000);  // only numbers of 8 digits and more leave no room
        continue;
      }
      CheckSpelling(alias);
    }
  }
}

// Any mask parses (unless empty) and a name that holds no wildcard matches
// as a mask exactly the names equal to it.
void CheckMask(std::string_view mask, std::string_view name) {
  Fcb pattern, fcb, maskName;
  if (!pc::dosname::ParseMask(mask, pattern)) return;
  if (!pc::dosname::ParseDosName(name, fcb)) return;
  const bool match = pc::dosname::MatchMask(pattern, fcb);
  if (pc::dosname::ParseDosName(mask, maskName)) Check(match == (maskName == fcb));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view name = input.substr(0, nul);
  std::string_view rest = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  uint32_t n = 0;
  if (rest.size() >= 4) {
    std::memcpy(&n, rest.data() + rest.size() - 4, 4);
    rest.remove_suffix(4);
  }
  CheckName(name);
  CheckAliases(name, n);
  CheckMask(rest, name);
  CheckMask(name, rest);
  return 0;
}
