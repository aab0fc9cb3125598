// The name maps the listing cache has let go of, each kept as the few bytes
// it freezes to, found again by its directory's device and inode number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/namearena.h"

namespace pc {

class FrozenMaps {
 public:
  // Keeps the directory's bytes, in place of any kept before; false (and
  // nothing changed) when they are too many for a record.
  bool Put(uint64_t dev, uint64_t ino, std::string_view bytes);
  // Hands the directory's bytes to out and forgets them; false when none
  // are kept.
  bool Take(uint64_t dev, uint64_t ino, std::string& out);
  // Directories whose bytes are kept.
  size_t Count() const { return count_; }

 private:
  // A directory's record in the arena: the length of what follows (4
  // bytes), its device and inode numbers and its bytes.
  struct Record {
    uint64_t dev = 0, ino = 0;
    std::string_view bytes;
  };
  uint32_t LengthAt(uint64_t place) const;
  Record Read(uint64_t place) const;
  size_t Home(uint64_t slot) const;
  size_t Find(uint64_t dev, uint64_t ino) const;  // its slot, or the free one ending the search
  void Erase(size_t slot);
  void Grow();
  void Repack();

  // Open addressing, at most 3/4 full: a record's place + 1, 0 = free.
  std::vector<uint64_t> slots_;
  NameArena arena_;
  size_t count_ = 0;
  size_t liveBytes_ = 0, deadBytes_ = 0;  // arena bytes kept, and forgotten
};

}  // namespace pc
