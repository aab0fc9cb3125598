// Frozen name maps: records found by open addressing, bytes in an arena
// that is packed anew once most of it holds bytes forgotten.
#include "platform/core/dos_frozenmaps.h"

namespace pc {

namespace {

size_t SlotHash(uint64_t dev, uint64_t ino) {
  uint64_t h = (dev * 0x9E3779B97F4A7C15ull) ^ ino;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

// Bytes forgotten that are let lie before the arena is packed anew.
constexpr size_t kDeadSlack = 1u << 20;

}  // namespace

// Doubles the slots (at least 64), keeping them at most half full.
void FrozenMaps::Grow() {
  slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < records_.size(); ++i) {
    size_t s = SlotHash(records_[i].dev, records_[i].ino) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<uint32_t>(i + 1);
  }
}

// The directory's record, made empty the first time it is put (with add);
// null when it has none.
FrozenMaps::Record* FrozenMaps::RecordOf(uint64_t dev, uint64_t ino, bool add) {
  if (add && (records_.size() + 1) * 2 > slots_.size()) Grow();
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  size_t s = SlotHash(dev, ino) & mask;
  for (; slots_[s] != 0; s = (s + 1) & mask) {
    Record& r = records_[slots_[s] - 1];
    if (r.dev == dev && r.ino == ino) return &r;
  }
  if (!add) return nullptr;
  records_.push_back(Record{dev, ino, 0, 0});
  slots_[s] = static_cast<uint32_t>(records_.size());
  return &records_.back();
}

void FrozenMaps::Put(uint64_t dev, uint64_t ino, std::string_view bytes) {
  Record& r = *RecordOf(dev, ino, true);
  if (r.length != 0) deadBytes_ += r.length, liveBytes_ -= r.length, --count_;
  r.length = static_cast<uint32_t>(bytes.size());
  if (r.length == 0) return;
  r.place = arena_.Add(bytes);
  liveBytes_ += r.length, ++count_;
}

bool FrozenMaps::Take(uint64_t dev, uint64_t ino, std::string& out) {
  Record* found = count_ == 0 ? nullptr : RecordOf(dev, ino, false);
  if (found == nullptr || found->length == 0) return false;
  Record& r = *found;
  out.assign(arena_.Get(r.place, r.length));
  deadBytes_ += r.length, liveBytes_ -= r.length, --count_;
  r.length = 0;
  if (deadBytes_ > liveBytes_ + kDeadSlack) Repack();
  return true;
}

// Copies the bytes still kept into a new arena and lets the old one go.
void FrozenMaps::Repack() {
  NameArena packed;
  for (Record& r : records_) {
    if (r.length != 0) r.place = packed.Add(arena_.Get(r.place, r.length));
  }
  arena_ = std::move(packed);
  deadBytes_ = 0;
}

}  // namespace pc
