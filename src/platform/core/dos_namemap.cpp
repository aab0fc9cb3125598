// The name map: compact, stable DOS names for the host names of a directory.
#include "platform/core/dos_namemap.h"

#include <string_view>

namespace pc {

using dosname::Fcb;

namespace {

uint64_t NameKey(const Fcb& name) { return dosname::HashFcb(name); }

// An index slot holds the entry number + 1 in its low 24 bits and the top
// 8 bits of the key, so most mismatches are seen without the entry.
constexpr uint32_t kEntryBits = 0xFFFFFF;
uint32_t Tag(uint64_t key) { return static_cast<uint32_t>(key >> 56) << 24; }

}  // namespace

uint64_t NameMap::HashAt(uint32_t i) const {
  return (static_cast<uint64_t>(entries_[i].hi) << 32) | entries_[i].lo;
}

// The entry holding a live hash, or -1.
int64_t NameMap::FindHash(uint64_t hash) const {
  if (byHash_.empty()) return -1;
  const size_t mask = byHash_.size() - 1;
  const uint32_t tag = Tag(hash);
  for (size_t s = hash & mask; byHash_[s] != 0; s = (s + 1) & mask) {
    if ((byHash_[s] & ~kEntryBits) != tag) continue;
    const uint32_t i = (byHash_[s] & kEntryBits) - 1;
    if (!entries_[i].gone && HashAt(i) == hash) return i;
  }
  return -1;
}

// The slot of the name index that holds the DOS name (entry set to its
// entry), or the free slot that ends its probe chain (entry -1).  The index
// must not be empty.
size_t NameMap::NameSlot(const Fcb& name, uint64_t key, int64_t& entry) const {
  const size_t mask = byName_.size() - 1;
  size_t s = key & mask;
  for (; byName_[s] != 0; s = (s + 1) & mask) {
    if ((byName_[s] & ~kEntryBits) != Tag(key)) continue;
    entry = (byName_[s] & kEntryBits) - 1;
    if (entries_[entry].name == name) return s;
  }
  entry = -1;
  return s;
}

// The entry holding a DOS name, or -1.
int64_t NameMap::FindName(const Fcb& name) const {
  int64_t entry = -1;
  if (!byName_.empty()) NameSlot(name, NameKey(name), entry);
  return entry;
}

const Fcb* NameMap::NameOf(uint64_t hash) const {
  const int64_t i = FindHash(hash);
  return i < 0 ? nullptr : &entries_[i].name;
}

bool NameMap::HashOf(const Fcb& name, uint64_t& hash) const {
  const int64_t i = FindName(name);
  if (i < 0 || entries_[i].gone) return false;
  hash = HashAt(static_cast<uint32_t>(i));
  return true;
}

bool NameMap::Taken(const Fcb& name) const { return FindName(name) >= 0; }

// Puts an entry index into the first free slot of its key's probe chain.
void NameMap::Index(std::vector<uint32_t>& table, uint64_t key, uint32_t entry) {
  const size_t mask = table.size() - 1;
  size_t s = key & mask;
  while (table[s] != 0) s = (s + 1) & mask;
  table[s] = Tag(key) | (entry + 1);
}

// Re-creates both indexes with the given number of slots (a power of two).
void NameMap::Rebuild(size_t capacity) {
  byHash_.assign(capacity, 0);
  byName_.assign(capacity, 0);
  hashSlots_ = 0;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Index(byName_, NameKey(entries_[i].name), i);
    if (!entries_[i].gone) Index(byHash_, HashAt(i), i), ++hashSlots_;
  }
}

void NameMap::Reserve(size_t more) {
  const size_t want = entries_.size() + more;
  if (want > entries_.capacity()) entries_.reserve(want);
  IndexRoom(more);
}

// Grows the indexes so that more entries keep them at most 3/4 full.
void NameMap::IndexRoom(size_t more) {
  const size_t want = entries_.size() + more;
  const bool nameRoom = want * 4 + 4 <= byName_.size() * 3;
  if (nameRoom && (hashSlots_ + more) * 4 < byHash_.size() * 3) return;
  size_t capacity = 16;
  while (capacity * 3 < want * 4 + 4) capacity *= 2;
  Rebuild(capacity > byName_.size() ? capacity : byName_.size());
}

// Stores a new entry; the indexes must have room for it.
void NameMap::Append(uint64_t hash, const Fcb& name) {
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() * 3 / 2 + 16);
  Entry e;
  e.lo = static_cast<uint32_t>(hash);
  e.hi = static_cast<uint32_t>(hash >> 32);
  e.name = name;
  entries_.push_back(e);
  Index(byHash_, hash, static_cast<uint32_t>(entries_.size() - 1));
  ++hashSlots_;
}

void NameMap::Add(uint64_t hash, const Fcb& name) {
  IndexRoom(1);
  Append(hash, name);
  Index(byName_, NameKey(name), static_cast<uint32_t>(entries_.size() - 1));
}

bool NameMap::AddIfFree(uint64_t hash, const Fcb& name) {
  IndexRoom(1);
  const uint64_t key = NameKey(name);
  int64_t entry;
  const size_t slot = NameSlot(name, key, entry);
  if (entry >= 0) return false;
  Append(hash, name);
  byName_[slot] = Tag(key) | static_cast<uint32_t>(entries_.size());
  return true;
}

void NameMap::Claim(const Fcb& name, uint64_t hash) {
  const int64_t old = FindHash(hash);
  if (old >= 0 && entries_[old].name == name) return;
  if (old >= 0) entries_[old].gone = 1;  // its slot is skipped from now on
  const int64_t i = FindName(name);
  if (i < 0) return Add(hash, name);
  IndexRoom(1);
  entries_[i].lo = static_cast<uint32_t>(hash);
  entries_[i].hi = static_cast<uint32_t>(hash >> 32);
  entries_[i].gone = 0;
  Index(byHash_, hash, static_cast<uint32_t>(i));
  ++hashSlots_;
}

}  // namespace pc
