// The duplicate finder's name list: each file's DOS name and directory, and
// the folded host names it compares.
#include <algorithm>
#include <iterator>

#include "survey/dirtable.h"

namespace survey {

namespace {

// A character folded to upper case in ASCII (a-z only).
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A host key's mark that hostNames holds only the name as spelled, for
// showing: the name compared is the DOS name.
constexpr uint64_t kSpelledOnly = uint64_t{1} << 63;

// Where a host key's text starts in hostNames.
size_t KeyOffset(uint64_t key) { return static_cast<size_t>((key & ~kSpelledOnly) >> 8); }

}  // namespace

void AddDupName(DupNameList& names, std::string_view dosName, std::string_view hostName,
                int32_t dir) {
  DupName& entry = Slot(names.entries, ++names.Count);
  const std::string_view shown = dosName.substr(0, kDupNameWidth);
  std::fill(std::copy(shown.begin(), shown.end(), entry.DosName), std::end(entry.DosName), ' ');
  entry.Dir = dir;
  bool sameAsDos = hostName.size() == dosName.size();
  for (size_t i = 0; sameAsDos && i < hostName.size(); ++i)
    sameAsDos = Folded(hostName[i]) == dosName[i];
  entry.HostKey = 0;
  // Shown long, a name that folds to its DOS name keeps only its spelling,
  // and one spelled as its DOS name nothing at all.
  const bool keep = names.LongNames ? hostName != dosName : !sameAsDos;
  if (keep && !hostName.empty() && hostName.size() <= 0xFF) {
    char folded[0xFF];
    const size_t length = sameAsDos ? 0 : hostName.size();
    for (size_t i = 0; i < length; ++i) folded[i] = Folded(hostName[i]);
    const uint64_t at = names.hostNames.Add(std::string_view(folded, length),
                                            names.LongNames ? hostName : std::string_view());
    entry.HostKey = at << 8 | hostName.size();
    if (sameAsDos) entry.HostKey |= kSpelledOnly;
  }
}

std::string_view DupLongName(const DupNameList& names, const DupName& entry) {
  if (!names.LongNames || entry.HostKey == 0) return {};
  const size_t length = entry.HostKey & 0xFF;
  const size_t folded = entry.HostKey & kSpelledOnly ? 0 : length;
  return names.hostNames.Get(KeyOffset(entry.HostKey) + folded, length);
}

std::string_view DupCompareName(const DupNameList& names, const DupName& entry) {
  if (entry.HostKey != 0 && !(entry.HostKey & kSpelledOnly))
    return names.hostNames.Get(KeyOffset(entry.HostKey), entry.HostKey & 0xFF);
  std::string_view name = DupShownName(entry);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace survey
