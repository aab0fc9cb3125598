// The duplicate finder's name list: each file's DOS name and directory, and
// the folded host names it compares.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "platform/core/dos_names.h"
#include "survey/dirtable.h"

namespace survey {

namespace dn = pc::dosname;

namespace {

// A character folded to upper case in ASCII (a-z only).
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// How an entry whose folded name lies in hostNames tells its DOS name.
constexpr uint8_t kExeRule = 1;  // made with the .EXE rule
constexpr uint8_t kAlias = 2;    // the alias of the number kept; else its own 8.3 name
constexpr uint8_t kKeptDos = 4;  // kept after the host name, 12 characters
constexpr uint8_t kSpelled = 8;  // the host name as spelled follows the folded one

// Where an entry's names lie and how its DOS name is made, as Text keeps
// them after its 0: how, the alias number (3 bytes), the folded name's
// length, and its place in hostNames (see DupNamePlace).
struct Ref {
  uint8_t how = 0;
  uint32_t n = 0;
  uint8_t length = 0;
  uint64_t place = 0;
};

static_assert(std::endian::native == std::endian::little, "Text is read as little-endian words");

void PutRef(DupName& entry, const Ref& ref) {
  const uint32_t head = uint32_t{ref.how} << 8 | (ref.n & 0xFFFF) << 16;
  const uint64_t tail = (ref.n >> 16 & 0xFF) | uint64_t{ref.length} << 8 |
                        DupPackedPlace(ref.place) << 16;
  std::memcpy(entry.Text.data(), &head, 4);
  std::memcpy(entry.Text.data() + 4, &tail, 8);
}

// False when the entry keeps its DOS name in Text.
bool GetRef(const DupName& entry, Ref& ref) {
  if (entry.Text[0] != 0) return false;
  uint32_t head = 0;
  std::memcpy(&head, entry.Text.data(), 4);
  ref.how = static_cast<uint8_t>(head >> 8);
  ref.n = (head >> 16) | (static_cast<uint32_t>(static_cast<uint8_t>(entry.Text[4])) << 16);
  ref.length = static_cast<uint8_t>(DupNameLength(entry));
  ref.place = DupNamePlace(entry);
  return true;
}

// True when the DOS name is spelled as DOS spells the name it parses to:
// upper case, no blanks, no dot ending it.
bool Canonical(std::string_view dosName, dn::Fcb& fcb) {
  if (dosName.empty() || dosName.back() == '.' || !dn::ParseDosName(dosName, fcb)) return false;
  return std::none_of(dosName.begin(), dosName.end(),
                      [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); });
}

// How the DOS name is made again from the folded host name: as its own 8.3
// name or as an alias (which has a "~"), with the .EXE rule when the host
// name has no dot and the DOS name ends ".EXE"; kKeptDos when that does not
// give it.
uint8_t HowMade(std::string_view folded, std::string_view dosName, uint32_t& n) {
  dn::Fcb dos, made;
  if (!Canonical(dosName, dos)) return kKeptDos;
  const bool exe = folded.find('.') == std::string_view::npos && dos[8] == 'E' &&
                   dos[9] == 'X' && dos[10] == 'E';
  const uint8_t exeRule = exe ? kExeRule : 0;
  dn::AliasParts parts;
  if (dosName.find('~') != std::string_view::npos && dn::SplitAlias(dos, parts) &&
      dn::AliasName(dn::MakeStem(folded, exe), parts.n, made) && made == dos) {
    n = parts.n;
    return kAlias | exeRule;
  }
  if (dn::NaturalName(folded, exe, made) && made == dos) return exeRule;
  return kKeptDos;
}

constexpr size_t kRecentSlots = 1 << 14;

// Keeps the bytes in hostNames, or finds them there among those kept
// lately; their place.  A slot holds the place of the bytes kept last under
// its hash, then 16 bits: their length (at most 2 * 255 + 12, 10 bits) and
// 6 more bits of the hash, so that bytes are seldom compared in vain.
uint64_t Keep(DupNameList& names, std::string_view bytes) {
  if (names.recent.empty()) names.recent.assign(kRecentSlots, 0);
  const uint64_t hash = dn::QuickHash(bytes);
  const uint64_t mark = bytes.size() | (hash >> 58) << 10;
  uint64_t& slot = names.recent[hash & (kRecentSlots - 1)];
  if ((slot & 0xFFFF) == mark) {
    const uint64_t place = DupUnpackedPlace(slot >> 16);
    if (names.hostNames.Get(place, bytes.size()) == bytes) return place;
  }
  const uint64_t place = names.hostNames.Add(bytes);
  slot = DupPackedPlace(place) << 16 | mark;
  return place;
}

// The DOS name padded with blanks (or cut) to 12 characters.
void PutDosName(std::string_view dosName, char* to) {
  const std::string_view shown = dosName.substr(0, kDupNameWidth);
  std::fill(std::copy(shown.begin(), shown.end(), to), to + kDupNameWidth, ' ');
}

}  // namespace

void AddDupName(DupNameList& names, std::string_view dosName, std::string_view hostName,
                int32_t dir) {
  DupName& entry = Slot(names.entries, ++names.Count);
  entry.Dir = dir;
  bool sameAsDos = hostName.size() == dosName.size();
  for (size_t i = 0; sameAsDos && i < hostName.size(); ++i)
    sameAsDos = Folded(hostName[i]) == dosName[i];
  const bool keep = names.LongNames ? hostName != dosName : !sameAsDos;
  if (!keep || hostName.empty() || hostName.size() > 0xFF) {
    PutDosName(dosName, entry.Text.data());
    if (entry.Text[0] != 0) return;
    hostName = {};  // a 0 would mark a reference: kept in hostNames instead
  }
  // the folded name (or the DOS name compared without one), then the
  // spelling and the DOS name when kept
  char bytes[2 * 0xFF + kDupNameWidth];
  size_t length = hostName.size();
  for (size_t i = 0; i < length; ++i) bytes[i] = Folded(hostName[i]);
  Ref ref;
  ref.how = length == 0 ? kKeptDos : HowMade(std::string_view(bytes, length), dosName, ref.n);
  if (length == 0) {
    const std::string_view trimmed = dn::TrimBlanks(std::string_view(entry.Text.data(), kDupNameWidth));
    length = std::copy(trimmed.begin(), trimmed.end(), bytes) - bytes;
  }
  ref.length = static_cast<uint8_t>(length);
  size_t used = length;
  if (names.LongNames && !hostName.empty()) {
    std::copy(hostName.begin(), hostName.end(), bytes + used);
    used += length;
    ref.how |= kSpelled;
  }
  if (ref.how & kKeptDos) PutDosName(dosName, bytes + used), used += kDupNameWidth;
  ref.place = Keep(names, std::string_view(bytes, used));
  PutRef(entry, ref);
}

std::string DupShownName(const DupNameList& names, const DupName& entry) {
  Ref ref;
  if (!GetRef(entry, ref)) return std::string(entry.Text.data(), kDupNameWidth);
  const std::string_view folded = names.hostNames.Get(ref.place, ref.length);
  if (ref.how & kKeptDos) {
    const size_t at = ref.length * (ref.how & kSpelled ? 2 : 1);
    return std::string(names.hostNames.Get(ref.place + at, kDupNameWidth));
  }
  dn::Fcb made{};
  const bool exe = (ref.how & kExeRule) != 0;
  if (ref.how & kAlias) {
    dn::AliasName(dn::MakeStem(folded, exe), ref.n, made);
  } else {
    dn::NaturalName(folded, exe, made);
  }
  std::string shown(kDupNameWidth, ' ');
  PutDosName(dn::FcbToName(made), shown.data());
  return shown;
}

std::string_view DupLongName(const DupNameList& names, const DupName& entry) {
  Ref ref;
  if (!names.LongNames || !GetRef(entry, ref) || !(ref.how & kSpelled)) return {};
  return names.hostNames.Get(ref.place + ref.length, ref.length);
}


}  // namespace survey
