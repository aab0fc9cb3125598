// The name maps the listing cache has let go of, each kept as the few bytes
// it freezes to, found again by its directory's device and inode number.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/namearena.h"

namespace pc {

class FrozenMaps {
 public:
  // Keeps the directory's bytes.
  void Put(uint64_t dev, uint64_t ino, std::string_view bytes);
  // Hands the directory's bytes to out and forgets them; false when none
  // are kept.
  bool Take(uint64_t dev, uint64_t ino, std::string& out);
  // Directories whose bytes are kept.
  size_t Count() const { return count_; }

 private:
  struct Record {
    uint64_t dev = 0, ino = 0;
    uint64_t place = 0;   // in the arena
    uint32_t length = 0;  // 0: nothing kept
  };
  Record* RecordOf(uint64_t dev, uint64_t ino, bool add);
  void Grow();
  void Repack();

  // Each directory met keeps its record (a block list: no doubled copy),
  // so the slots never lose one.
  std::deque<Record> records_;
  std::vector<uint32_t> slots_;  // record index + 1, 0 = free
  NameArena arena_;
  size_t count_ = 0;
  size_t liveBytes_ = 0, deadBytes_ = 0;  // arena bytes kept, and forgotten
};

}  // namespace pc
