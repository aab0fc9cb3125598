// The storage of a scan tree: its entries in fixed blocks and their names
// in one arena of blocks, so that a tree of millions of entries grows without
// copying what it holds and without the spare half a doubling vector keeps.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace scanfile {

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

// Names end to end; a name is told by its place: the block in the high 32
// bits, the offset in it in the low.
class NameArena {
 public:
  uint64_t Add(std::string_view name) {
    if (blocks_.empty() || used_ + name.size() > blockSize_) {
      blockSize_ = name.size() > kBlock ? name.size() : kBlock;
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
      used_ = 0;
    }
    const uint64_t at = (static_cast<uint64_t>(blocks_.size() - 1) << 32) | used_;
    if (!name.empty()) std::memcpy(blocks_.back().get() + used_, name.data(), name.size());
    used_ += name.size();
    return at;
  }
  std::string_view Get(uint64_t at, size_t length) const {
    return std::string_view(blocks_[at >> 32].get() + (at & 0xFFFFFFFFu), length);
  }

 private:
  static constexpr size_t kBlock = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0, blockSize_ = 0;
};

}  // namespace scanfile
