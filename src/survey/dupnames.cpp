// The duplicate finder's name list: entries as the finder shows them, and
// the folded host names it compares.
#include "survey/dirtable.h"

namespace survey {

namespace {

constexpr size_t kNameWidth = 12;

// A character folded to upper case in ASCII (a-z only).
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void AddDupName(DupNameList& names, std::string_view dosName, std::string_view hostName,
                int32_t dir) {
  std::string entry(dosName.substr(0, kNameWidth));
  entry.resize(kNameWidth, ' ');
  const int32_t n = ++names.Count;
  Slot(names.entries, n) = entry + std::to_string(dir);
  bool sameAsDos = hostName.size() == dosName.size();
  for (size_t i = 0; sameAsDos && i < hostName.size(); ++i)
    sameAsDos = Folded(hostName[i]) == dosName[i];
  uint64_t key = 0;
  if (!sameAsDos && !hostName.empty() && hostName.size() <= 0xFF) {
    key = static_cast<uint64_t>(names.hostNames.size()) << 8 | hostName.size();
    for (const char c : hostName) names.hostNames += Folded(c);
  }
  Slot(names.hostKeys, n) = key;
}

std::string_view DupCompareName(const DupNameList& names, int32_t n) {
  const uint64_t key = static_cast<size_t>(n) < names.hostKeys.size() ? names.hostKeys[n] : 0;
  if (key != 0) return std::string_view(names.hostNames).substr(key >> 8, key & 0xFF);
  std::string_view name(names.entries[n]);
  name = name.substr(0, kNameWidth);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace survey
