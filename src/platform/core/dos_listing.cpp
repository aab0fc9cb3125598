// Listings: the entries of a directory sorted by host name, and naming
// them the DOS way.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/core/dos_namemap.h"
#include "platform/core/volume.h"

namespace pc {

using dosname::Fcb;

namespace {

// ---- Sorting by host name ----------------------------------------------------

// An entry's place in the sort: 8 bytes of its host name from the depth
// being sorted on, as a big-endian number (bytes past the end count 0, so
// numeric order is bytewise order), and the entry.
struct SortKey {
  uint64_t key;
  uint32_t item;
};

// The 8 bytes of a host name from depth on, as a big-endian number.
uint64_t KeyAt(const Listing& l, const Listing::Item& item, size_t depth) {
  uint64_t word = 0;
  if (item.len > depth)
    std::memcpy(&word, l.NameAt(item) + depth, std::min<size_t>(8, item.len - depth));
  return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

// The number of leading bytes a and b share, looking at most at n.
size_t CommonLength(const char* a, const char* b, size_t n) {
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + k, 8);
    std::memcpy(&y, b + k, 8);
    if (x != y) break;
  }
  while (k < n && a[k] == b[k]) ++k;
  return k;
}

// The number of bytes from depth on that every host name of the group
// shares (all of them are at least depth bytes long).
size_t SharedBytes(const Listing& l, const SortKey* first, const SortKey* last, size_t depth) {
  const Listing::Item& a = l.items[first->item];
  size_t shared = a.len - depth;
  for (const SortKey* p = first + 1; p != last && shared > 0; ++p) {
    const Listing::Item& b = l.items[p->item];
    shared = CommonLength(l.NameAt(a) + depth, l.NameAt(b) + depth,
                          std::min<size_t>(shared, b.len - depth));
  }
  return shared;
}

// Sorts a group of entries whose host names agree in their first depth
// bytes: by the next 8 bytes after what they all share, then each run of
// equal keys (names that go on) by the bytes after those.
void SortGroup(const Listing& l, SortKey* first, SortKey* last, size_t depth) {
  depth += SharedBytes(l, first, last, depth);
  for (SortKey* p = first; p != last; ++p) p->key = KeyAt(l, l.items[p->item], depth);
  std::sort(first, last, [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
  for (SortKey* run = first; run != last;) {
    SortKey* end = run + 1;
    while (end != last && end->key == run->key) ++end;
    if (end - run > 1 && (run->key & 0xFF) != 0) SortGroup(l, run, end, depth + 8);
    run = end;
  }
}

// The order of the listing's entries by host name, bytewise: the entry to
// put first, second and so on.  The listing itself is left as it is.
std::vector<uint32_t> SortedOrder(const Listing& l) {
  std::vector<SortKey> keys(l.items.size());
  for (uint32_t i = 0; i < keys.size(); ++i) keys[i].item = i;
  if (keys.size() > 1) SortGroup(l, keys.data(), keys.data() + keys.size(), 0);
  std::vector<uint32_t> order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].item;
  return order;
}

// Puts the entries (names, hashes and stats alike) in the given order, in
// place, following each cycle of the order once; the order is used up.
void Reorder(Listing& l, std::vector<uint32_t>& order) {
  constexpr uint32_t kPlaced = UINT32_MAX;
  const bool stats = !l.stats.empty();
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == kPlaced) continue;
    const Listing::Item item = l.items[i];
    const uint64_t hash = l.hashes[i];
    const Listing::EntryStat st = stats ? l.stats[i] : Listing::EntryStat{};
    size_t j = i;
    for (size_t k; (k = order[j]) != i; j = k) {
      order[j] = kPlaced;
      l.items[j] = l.items[k];
      l.hashes[j] = l.hashes[k];
      if (stats) l.stats[j] = l.stats[k];
    }
    order[j] = kPlaced;
    l.items[j] = item;
    l.hashes[j] = hash;
    if (stats) l.stats[j] = st;
  }
}

// ---- Naming ----------------------------------------------------------------------

// True for a regular file with an execute bit and no dot in its name.
bool ExeRule(const DirAt* dir, const Listing& listing, size_t i) {
  const Listing::Item& item = listing.items[i];
  if (std::memchr(listing.Name(i), '.', item.len) != nullptr) return false;
  if (item.type != DT_REG && item.type != DT_UNKNOWN) return false;
  EntryInfo info;
  if (!listing.stats.empty()) {
    info.mode = listing.stats[i].mode;
  } else if (dir == nullptr || dir->Vol().Stat(*dir, listing.Name(i), info) != 0) {
    return false;
  }
  return S_ISREG(info.mode) && (info.mode & 0111) != 0;
}

// The executable rule of each entry of a listing, worked out at most once
// while the listing is named.
class ExeFlags {
 public:
  ExeFlags(const DirAt* dir, const Listing& listing)
      : dir_(dir), listing_(listing), known_(listing.items.size(), 0) {}
  bool operator()(size_t i) {
    if (known_[i] == 0) known_[i] = ExeRule(dir_, listing_, i) ? 2 : 1;
    return known_[i] == 2;
  }

 private:
  const DirAt* dir_;
  const Listing& listing_;
  std::vector<uint8_t> known_;  // 0 not asked yet, 1 no, 2 yes
};

// The next alias number of each alias family met while naming a listing.
// Stems alike in their first 6 characters and their extension make the same
// candidates, so one counter serves them all.
class AliasCounters {
 public:
  // The counter of the stem's family, 0 when it is new.
  uint32_t& Of(const dosname::AliasStem& stem);

 private:
  struct Slot {
    std::array<char, 9> family;  // base (up to 6) and extension, blank-padded
    bool used = false;
    uint32_t next = 0;
  };
  void Grow();

  std::vector<Slot> slots_ = std::vector<Slot>(64);
  size_t used_ = 0;
};

// Doubles the table, keeping every counter.
void AliasCounters::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.used) continue;
    size_t i = dosname::QuickHash(std::string_view(s.family.data(), 9)) & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

uint32_t& AliasCounters::Of(const dosname::AliasStem& stem) {
  if (used_ * 2 >= slots_.size()) Grow();
  std::array<char, 9> family;
  family.fill(' ');
  std::memcpy(family.data(), stem.base.data(), std::min(stem.baseLen, 6));
  std::memcpy(family.data() + 6, stem.ext.data(), stem.extLen);
  const size_t mask = slots_.size() - 1;
  size_t i = dosname::QuickHash(std::string_view(family.data(), 9)) & mask;
  for (; slots_[i].used; i = (i + 1) & mask) {
    if (slots_[i].family == family) return slots_[i].next;
  }
  slots_[i].used = true;
  slots_[i].family = family;
  ++used_;
  return slots_[i].next;
}

// Gives a host name seen for the first time its own 8.3 name when that is
// valid and free.
bool NameOwn(const Listing& listing, size_t i, bool exe, NameMap& map, Fcb& out) {
  const std::string_view host = listing.Host(i);
  if (!dosname::NaturalName(host, exe, out) || map.Taken(out)) return false;
  map.GiveNatural(out, host, exe);
  return true;
}

// Gives a host name seen for the first time the first free alias of its
// family.  False when no alias is left for it.
bool NameAlias(const Listing& listing, size_t i, bool exe, NameMap& map, AliasCounters& counters,
               Fcb& out) {
  const dosname::AliasStem stem = dosname::MakeStem(listing.Host(i), exe);
  uint32_t& n = counters.Of(stem);
  for (n = std::max<uint32_t>(n, 1); n <= NameMap::kMaxAlias; ++n) {
    dosname::AliasParts parts;
    if (!dosname::AliasName(stem, n, out, parts)) return false;
    if (map.TakeAlias(out, parts, exe, listing.Host(i), listing.hashes[i])) {
      ++n;
      return true;
    }
  }
  return false;
}

// Tells the map about every hash that two or more host names of the
// listing share, before any of them is looked up.
void NoteSharedHashes(const Listing& listing, NameMap& map) {
  std::vector<uint64_t> sorted(listing.hashes);
  SortByHash(sorted);
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return;  // as nearly always
  std::vector<uint32_t> byHash(listing.items.size());
  for (uint32_t i = 0; i < byHash.size(); ++i) byHash[i] = i;
  const auto& h = listing.hashes;
  std::sort(byHash.begin(), byHash.end(), [&](uint32_t a, uint32_t b) { return h[a] < h[b]; });
  std::vector<std::string_view> hosts;
  for (size_t run = 0; run < byHash.size();) {
    size_t end = run + 1;
    while (end < byHash.size() && h[byHash[end]] == h[byHash[run]]) ++end;
    if (end - run > 1) {
      hosts.clear();
      for (size_t k = run; k < end; ++k)
        hosts.push_back(listing.Host(byHash[k]));
      map.Collide(h[byHash[run]], hosts);
    }
    run = end;
  }
}

}  // namespace

void Listing::Add(const char* name, size_t len, uint8_t type, size_t& room) {
  if (len + 1 > room) {
    const size_t next = lastChunkBytes == 0 ? 256 : std::min(kChunkBytes, lastChunkBytes * 2);
    lastChunkBytes = std::max(next, len + 1);
    chunks.push_back(std::make_shared_for_overwrite<char[]>(lastChunkBytes));
    bytes += lastChunkBytes;
    room = lastChunkBytes;
  }
  const size_t offset = lastChunkBytes - room;
  std::memcpy(chunks.back().get() + offset, name, len);
  chunks.back()[offset + len] = 0;
  room -= len + 1;
  items.push_back({static_cast<uint32_t>(((chunks.size() - 1) << 16) | offset),
                   static_cast<uint16_t>(len), type});
}

std::vector<uint32_t> OrderAndHash(Listing& out, const dosname::NameHasher& hasher) {
  std::vector<uint32_t> order = SortedOrder(out);
  out.hashes.resize(out.items.size());
  for (size_t i = 0; i < out.items.size(); ++i) out.hashes[i] = hasher(out.Host(i));
  return order;
}

void PlaceInOrder(Listing& out, std::vector<uint32_t>& order) {
  Reorder(out, order);
  out.dosNames.resize(out.items.size());
  out.bytes += out.items.size() * (sizeof(Listing::Item) + sizeof(Fcb));
}

void FinishListing(Listing& out, const dosname::NameHasher& hasher) {
  std::vector<uint32_t> order = OrderAndHash(out, hasher);
  PlaceInOrder(out, order);
}

namespace {

// The digest of the listing's host names and executable flags.  It rests
// on SipHash under the run's key even when the maps use another hash.
NameDigest DigestOf(const Listing& listing, ExeFlags& exe, const dosname::NameHasher& hasher) {
  NameDigest d;
  const bool strong = hasher.fn == dosname::SipHash24;
  for (size_t i = 0; i < listing.items.size(); ++i) {
    const std::string_view host = listing.Host(i);
    uint64_t v = strong ? listing.hashes[i] : dosname::SipHash24(hasher.key, host);
    if (exe(i)) v = dosname::QuickHash(std::string_view(
        reinterpret_cast<const char*>(&v), sizeof v));
    d.sum += v;
    d.mix ^= v * 0x9E3779B97F4A7C15ull + (v >> 29);
    ++d.count;
  }
  return d;
}

// Names the entries that the map does not know yet: first every free valid
// 8.3 name goes to its own host name, in listing order (of two that differ
// only in case the first keeps it), then the others get aliases, so that no
// alias takes a name a later entry of the listing holds as its own.
void NameFresh(Listing& listing, NameMap& map, ExeFlags& exe) {
  for (size_t i = 0; i < listing.items.size(); ++i) {
    Fcb& name = listing.dosNames[i];
    if (name[0] != 0) continue;
    if (!NameOwn(listing, i, exe(i), map, name)) name[0] = 0;
  }
  AliasCounters counters;
  for (size_t i = 0; i < listing.items.size(); ++i) {
    Fcb& name = listing.dosNames[i];
    if (name[0] == 0 && !NameAlias(listing, i, exe(i), map, counters, name))
      name = Fcb{};  // no alias left: the entry is not shown
  }
}

}  // namespace

void AssignNames(Listing& listing, NameMap& map, const DirAt* dir, const dosname::NameHasher& hasher,
                 size_t holderRoom) {
  ExeFlags exe(dir, listing);
  NameDigest digest;
  if (map.Untouched() || map.Compact()) digest = DigestOf(listing, exe, hasher);
  if (map.Compact()) {
    if (map.Replayable(digest)) {
      map.Clear();  // the same names: named afresh, they get the same names back
    } else {
      map.Expand();
    }
  }
  const bool afresh = map.Untouched();
  const bool tooLarge = afresh && listing.items.size() * 11 > holderRoom;
  map.KeepHolders(!tooLarge);
  NoteSharedHashes(listing, map);
  size_t fresh = 0;
  for (size_t i = 0; i < listing.items.size(); ++i) {
    Fcb& name = listing.dosNames[i];
    if (afresh || !map.Known(listing.Host(i), listing.hashes[i], name)) name = Fcb{}, ++fresh;
  }
  if (fresh > 0) NameFresh(listing, map, exe);
  map.KeepHolders(true);
  map.Settle();
  if (afresh) {
    map.SetReplayable(digest);
    if (tooLarge) map.Compress();
  } else if (fresh > 0) {
    map.Expand();  // it now holds more than one reading gives
  }
  std::vector<uint64_t>().swap(listing.hashes);
}

int64_t Listing::FindName(const Fcb& name) const {
  for (size_t i = 0; i < dosNames.size(); ++i) {
    if (dosNames[i] == name) return static_cast<int64_t>(i);
  }
  return -1;
}

}  // namespace pc
