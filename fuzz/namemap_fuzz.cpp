// Fuzzes the naming of a directory's host names in DOS.  The input is the
// host names of one directory separated by '/' (or NUL, which no name
// holds); an empty name ("//") starts a second reading of the directory,
// as after files came and went.  In every reading each shown entry has a
// valid DOS name of its own, that name leads back to its host name, and a
// host name keeps the DOS name it was first given.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// A listing of the names, as a reading of the directory gives it; every
// other name is an executable file.
pc::Listing ListingOf(const std::vector<std::string>& names) {
  pc::Listing l;
  for (const std::string& n : names) {
    const uint64_t hash = pc::dosname::HashName(n);
    l.items.push_back({n.c_str(), static_cast<uint32_t>(n.size()), DT_REG});
    l.hashes.push_back(hash);
    l.stats.push_back({static_cast<uint32_t>(S_IFREG | ((hash & 1) ? 0755 : 0644)), 0});
  }
  l.dosNames.resize(names.size());
  return l;
}

// Names one reading and checks it against the names given before.
void CheckReading(const std::vector<std::string>& names, pc::NameMap& map,
                  std::map<std::string, Fcb>& given) {
  pc::Listing listing = ListingOf(names);
  pc::AssignNames(listing, map, -1);
  std::set<Fcb> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const Fcb& name = listing.dosNames[i];
    Check(name[0] != 0);  // no directory this small runs out of aliases
    Fcb again;
    Check(pc::dosname::ParseDosName(pc::dosname::FcbToName(name), again) && again == name);
    Check(seen.insert(name).second);
    uint64_t hash = 0;
    Check(map.HashOf(name, hash) && hash == listing.hashes[i]);
    Check(listing.FindHash(hash) == static_cast<int64_t>(i));
    const auto [it, fresh] = given.emplace(names[i], name);
    Check(fresh || it->second == name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  pc::NameMap map;
  std::map<std::string, Fcb> given;
  for (const auto& names : Readings(input)) CheckReading(names, map, given);
  return 0;
}
