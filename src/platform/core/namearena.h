// Names kept end to end in an arena of blocks, each told by its place: the
// block in the high 32 bits, the offset in it in the low.  A name never
// straddles two blocks and never moves, so the arena grows without
// copying what it holds or keeping the spare half of a doubled buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace pc {

class NameArena {
 public:
  // Appends the texts one after the other; the place of the first.
  uint64_t Add(std::string_view a, std::string_view b = {}) {
    const size_t size = a.size() + b.size();
    if (blocks_.empty() || used_ + size > blockSize_) {
      blockSize_ = size > kBlock ? size : kBlock;
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
      used_ = 0;
    }
    const uint64_t at = (static_cast<uint64_t>(blocks_.size() - 1) << 32) | used_;
    char* to = blocks_.back().get() + used_;
    if (!a.empty()) std::memcpy(to, a.data(), a.size());
    if (!b.empty()) std::memcpy(to + a.size(), b.data(), b.size());
    used_ += size;
    return at;
  }
  std::string_view Get(uint64_t at, size_t length) const {
    if (length == 0) return {};
    return std::string_view(blocks_[at >> 32].get() + (at & 0xFFFFFFFFu), length);
  }

 private:
  static constexpr size_t kBlock = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0, blockSize_ = 0;
};

}  // namespace pc
