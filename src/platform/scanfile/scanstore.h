// The storage of a scan tree: its entries in fixed blocks and their names
// in one arena of blocks, so that a tree of millions of entries grows without
// copying what it holds and without the spare half a doubling vector keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/namearena.h"

namespace scanfile {

using pc::NameArena;

// Why an entry was left out of the scan ("excluded" in the file).
enum class Excluded : uint8_t { None, Pattern, OtherFs, KernelFs, FromLink, Other };

// One entry of a scan tree as stored.
struct TreeEntry {
  uint64_t asize = 0, dsize = 0, ino = 0;
  uint64_t nameAt = 0;             // its place in the name arena
  uint32_t firstChild = 0, children = 0;  // a directory's children, sorted by name
  uint32_t nlink = 0;
  uint32_t dev = 0;                // index into the device table
  uint32_t nameLength = 0;
  uint16_t flags = 0;
  Excluded excluded = Excluded::None;
};

template <typename T>
class BlockStore {
 public:
  size_t Size() const { return size_; }
  const T& operator[](size_t i) const { return blocks_[i >> kShift][i & kMask]; }
  T& operator[](size_t i) { return blocks_[i >> kShift][i & kMask]; }
  void Append(const T& value) {
    if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<T[]>(kMask + 1));
    (*this)[size_++] = value;
  }
  // Room for n more, to be written later.
  void Grow(size_t n) {
    size_ += n;
    while (blocks_.size() << kShift < size_) blocks_.push_back(std::make_unique<T[]>(kMask + 1));
  }

 private:
  static constexpr unsigned kShift = 12;
  static constexpr size_t kMask = (size_t{1} << kShift) - 1;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
};

}  // namespace scanfile
