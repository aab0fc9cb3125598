// Putting the children of a directory in order by name, the bytes
// compared as unsigned numbers, and finding two of one name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scanfile/scanstore.h"

namespace scanfile {

// One child of a closing directory.
struct Child {
  TreeEntry entry;
  uint64_t at = 0;             // where it came from (a byte offset of the file)
  const char* name = nullptr;  // its name in the arena, which never moves a name
};

class NameSort {
 public:
  // The children's places in name order, in order; false when two have one
  // name: duplicate and duplicateAt then tell it and its second entry.
  bool Sort(const std::vector<Child>& children, std::vector<uint32_t>& order);

  std::string duplicate;
  uint64_t duplicateAt = 0;

 private:
  struct Keyed {
    uint64_t key;  // eight bytes of the name (see Sort)
    uint32_t at;   // in the children
  };
  struct Run {
    size_t begin, end;  // in keyed_
    size_t depth;       // the bytes its names are known to share
  };
  bool SortRun(const Run& run);
  size_t Shared(size_t i, size_t j, size_t depth) const;
  bool Duplicate(size_t i, size_t j);

  const std::vector<Child>* children_ = nullptr;
  std::vector<Keyed> keyed_, spare_;
  std::vector<Run> runs_;
};

}  // namespace scanfile
