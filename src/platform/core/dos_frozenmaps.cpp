// Frozen name maps: records found by open addressing on their directory's
// numbers, kept in an arena that is packed anew once most of it holds
// records forgotten.
#include "platform/core/dos_frozenmaps.h"

#include <cstring>

#include "platform/core/varint.h"

namespace pc {

namespace {

size_t SlotHash(uint64_t dev, uint64_t ino) {
  uint64_t h = (dev * 0x9E3779B97F4A7C15ull) ^ ino;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

constexpr size_t kLengthBytes = 4;
// The most bytes a record keeps: its length must fit in its 4 bytes, with
// the directory's numbers (two varints of 10 bytes at most).
constexpr size_t kMostBytes = UINT32_MAX - 20;
// Bytes forgotten that are let lie before the arena is packed anew.
constexpr size_t kDeadSlack = 1u << 20;

}  // namespace

uint32_t FrozenMaps::LengthAt(uint64_t place) const {
  uint32_t length = 0;
  std::memcpy(&length, arena_.Get(place, kLengthBytes).data(), kLengthBytes);
  return length;
}

FrozenMaps::Record FrozenMaps::Read(uint64_t place) const {
  std::string_view in = arena_.Get(place + kLengthBytes, LengthAt(place));
  Record r;
  TakeVarint(in, r.dev);
  TakeVarint(in, r.ino);
  r.bytes = in;
  return r;
}

size_t FrozenMaps::Home(uint64_t slot) const {
  const Record r = Read(slot - 1);
  return SlotHash(r.dev, r.ino) & (slots_.size() - 1);
}

size_t FrozenMaps::Find(uint64_t dev, uint64_t ino) const {
  const size_t mask = slots_.size() - 1;
  size_t s = SlotHash(dev, ino) & mask;
  for (; slots_[s] != 0; s = (s + 1) & mask) {
    const Record r = Read(slots_[s] - 1);
    if (r.dev == dev && r.ino == ino) break;
  }
  return s;
}

// Frees the slot, moving back each later one of its run that may not lie
// past the gap, so that every search still meets its record.
void FrozenMaps::Erase(size_t slot) {
  const size_t mask = slots_.size() - 1;
  size_t gap = slot;
  for (size_t s = (slot + 1) & mask; slots_[s] != 0; s = (s + 1) & mask) {
    if (((s - Home(slots_[s])) & mask) >= ((s - gap) & mask)) {
      slots_[gap] = slots_[s];
      gap = s;
    }
  }
  slots_[gap] = 0;
}

// Doubles the slots (at least 64).
void FrozenMaps::Grow() {
  std::vector<uint64_t> old(slots_.empty() ? 64 : slots_.size() * 2, 0);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const uint64_t slot : old) {
    if (slot == 0) continue;
    size_t s = Home(slot);
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = slot;
  }
}

bool FrozenMaps::Put(uint64_t dev, uint64_t ino, std::string_view bytes) {
  if (bytes.size() > kMostBytes) return false;
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  const size_t s = Find(dev, ino);
  if (slots_[s] != 0) {  // kept already: those bytes are forgotten
    const size_t size = kLengthBytes + LengthAt(slots_[s] - 1);
    deadBytes_ += size, liveBytes_ -= size, --count_;
  }
  std::string head(kLengthBytes, '\0');
  PutVarint(head, dev);
  PutVarint(head, ino);
  const auto length = static_cast<uint32_t>(head.size() - kLengthBytes + bytes.size());
  std::memcpy(head.data(), &length, kLengthBytes);
  slots_[s] = arena_.Add(head, bytes) + 1;
  liveBytes_ += kLengthBytes + length, ++count_;
  return true;
}

bool FrozenMaps::Take(uint64_t dev, uint64_t ino, std::string& out) {
  if (count_ == 0) return false;
  const size_t s = Find(dev, ino);
  if (slots_[s] == 0) return false;
  const uint64_t place = slots_[s] - 1;
  out.assign(Read(place).bytes);
  const size_t size = kLengthBytes + LengthAt(place);
  Erase(s);
  deadBytes_ += size, liveBytes_ -= size, --count_;
  if (deadBytes_ > liveBytes_ + kDeadSlack) Repack();
  return true;
}

// Copies the records still kept into a new arena and lets the old one go.
void FrozenMaps::Repack() {
  NameArena packed;
  for (uint64_t& slot : slots_) {
    if (slot == 0) continue;
    slot = packed.Add(arena_.Get(slot - 1, kLengthBytes + LengthAt(slot - 1))) + 1;
  }
  arena_ = std::move(packed);
  deadBytes_ = 0;
}

}  // namespace pc
