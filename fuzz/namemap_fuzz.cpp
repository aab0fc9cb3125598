// Fuzzes the naming of a directory's host names in DOS.  The input is the
// host names of one directory separated by '/' (or NUL, which no name
// holds), after a first byte that chooses the hash; an empty name ("//")
// starts a second reading of the directory, as after files came and went;
// with the first byte's second bit the map is frozen and thawed before each
// reading when it can be.  In every reading each shown entry has a
// valid DOS name of its own, that name leads back to its host name, and a
// host name keeps the DOS name it was first given.  In the first reading
// every valid 8.3 host name is shown as itself unless a name listed before
// it differs from it only in case.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dos_namemap.h"

namespace {

using pc::dosname::Fcb;

constexpr size_t kNameMax = 255;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The readings of the directory: sorted, distinct host names.
std::vector<std::vector<std::string>> Readings(std::string_view input) {
  std::vector<std::set<std::string>> sets(1);
  size_t pos = 0;
  while (pos <= input.size()) {
    size_t end = input.find_first_of(std::string_view("/\0", 2), pos);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view name = input.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty() && end < input.size()) sets.emplace_back();
    else if (!name.empty() && name != "." && name != ".." && name.size() <= kNameMax)
      sets.back().insert(std::string(name));
  }
  std::vector<std::vector<std::string>> out;
  for (const auto& s : sets) out.emplace_back(s.begin(), s.end());
  return out;
}

// A listing of the names, as a reading of the directory gives it: the
// names' bytes in the listing's chunks; every other name is an executable.
pc::Listing ListingOf(const std::vector<std::string>& names, const pc::dosname::NameHasher& hasher) {
  pc::Listing l;
  size_t room = 0;
  for (const std::string& n : names) {
    if (n.size() + 1 > room) {
      l.chunks.push_back(std::make_shared<char[]>(pc::Listing::kChunkBytes));
      room = pc::Listing::kChunkBytes;
    }
    const size_t offset = pc::Listing::kChunkBytes - room;
    std::memcpy(l.chunks.back().get() + offset, n.c_str(), n.size() + 1);
    room -= n.size() + 1;
    const auto at = static_cast<uint32_t>(((l.chunks.size() - 1) << 16) | offset);
    l.items.push_back({at, static_cast<uint16_t>(n.size()), DT_REG});
    const uint64_t hash = hasher(n);
    l.hashes.push_back(hash);
    pc::Listing::EntryStat st;
    st.mode = static_cast<uint32_t>(S_IFREG | ((n.size() & 1) ? 0755 : 0644));
    l.stats.push_back(st);
  }
  l.dosNames.resize(names.size());
  return l;
}

// In a first reading each valid 8.3 host name holds its own name, unless a
// host name before it holds that name (a twin in another case).
void CheckOwnNames(const std::vector<std::string>& names, const pc::Listing& listing) {
  std::set<Fcb> own;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool exe = (names[i].size() & 1) != 0 && names[i].find('.') == std::string::npos;
    Fcb natural;
    if (pc::dosname::NaturalName(names[i], exe, natural) && own.insert(natural).second)
      Check(listing.dosNames[i] == natural);
  }
}

// Names one reading and checks it against the names given before.
// Under the keyed hash a host name keeps its DOS name for good.  Under the
// weak one, names that share a hash may cost a host name its alias (the map
// cannot tell which of them held it); the alias then means no file at all,
// never another one.
void CheckReading(const std::vector<std::string>& names, pc::NameMap& map,
                  const pc::dosname::NameHasher& hasher, bool strict,
                  std::map<std::string, Fcb>& given, std::map<Fcb, std::string>& owners) {
  pc::Listing listing = ListingOf(names, hasher);
  const bool first = map.Untouched();
  pc::AssignNames(listing, map, nullptr, hasher, SIZE_MAX);
  if (first) CheckOwnNames(names, listing);
  std::set<Fcb> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const Fcb& name = listing.dosNames[i];
    Check(name[0] != 0);  // no directory this small runs out of aliases
    Fcb again;
    Check(pc::dosname::ParseDosName(pc::dosname::FcbToName(name), again) && again == name);
    Check(seen.insert(name).second);
    Fcb known;
    Check(map.Known(names[i], hasher(names[i]), known) && known == name);
    Check(listing.FindName(name) == static_cast<int64_t>(i));
    const auto [it, fresh] = given.emplace(names[i], name);
    if (fresh || it->second == name) continue;
    Check(!strict && listing.FindName(it->second) < 0);
    it->second = name;
  }
  // A name once given to a host name never comes to mean another one.
  for (size_t i = 0; i < names.size(); ++i) {
    const auto [it, fresh] = owners.emplace(listing.dosNames[i], names[i]);
    Check(fresh || it->second == names[i]);
  }
}

// The map frozen and thawed, as the listing cache does with maps read
// least lately: the same map, which freezes to the same bytes.
pc::NameMap Thawed(const pc::NameMap& map) {
  const std::string bytes = map.Frozen();
  pc::NameMap thawed;
  Check(thawed.Thaw(bytes) && thawed.Frozen() == bytes);
  return thawed;
}

// A hash of three bits, so that names share hashes all the time.
uint64_t WeakHash(const pc::dosname::HashKey&, std::string_view text) {
  return text.empty() ? 0 : static_cast<unsigned char>(text.back()) & 7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the run's hash: keyed, or weak enough that
  // equal hashes are the rule, which must never merge two names.
  pc::dosname::NameHasher hasher;
  if (data[0] & 1) hasher.fn = WeakHash;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  pc::NameMap map;
  std::map<std::string, Fcb> given;
  std::map<Fcb, std::string> owners;
  std::set<std::string> all;
  const bool freezing = (data[0] & 2) != 0;
  for (const auto& names : Readings(input)) {
    if (freezing && map.CanFreeze()) map = Thawed(map);
    if (hasher.fn != WeakHash) {
      CheckReading(names, map, hasher, true, given, owners);
      continue;
    }
    // Under the weak hash names only come, never go: a name that went and
    // another of the same hash that came later are one host name to a map
    // that keeps hashes, which the keyed hash makes as good as impossible.
    all.insert(names.begin(), names.end());
    CheckReading(std::vector<std::string>(all.begin(), all.end()), map, hasher, false, given, owners);
  }
  return 0;
}
