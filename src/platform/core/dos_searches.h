// The search table of the DOS services: the entries each open search will
// return, handed out one by one by FindNext.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/dos.h"
#include "platform/core/dos_namemap.h"

namespace pc {

struct DirAt;

// One entry a search will return (in 16 bytes: a search can hold many):
// the listing's item that holds its DOS and host names (kDotItem for "."
// and kDotDotItem for "..", whose host names are their DOS names).  A
// listing does not change once made, so its names are read when the entry
// is handed out.
struct Found {
  static constexpr uint32_t kDotItem = UINT32_MAX, kDotDotItem = UINT32_MAX - 1;
  uint32_t sizeLow, sizeHigh;
  uint32_t item;
  uint8_t attr;
  int64_t Size() const { return static_cast<int64_t>((uint64_t{sizeHigh} << 32) | sizeLow); }
  bool Dots() const { return item >= kDotDotItem; }
};
static_assert(sizeof(Found) == 16, "a found entry stays 16 bytes");

// An open search, and the directory it lists: the step of the walk
// (level 0 is the drive's root) and the directory's identity, so that a
// listing below it can start from the walk without resolving a path.
struct Search {
  std::shared_ptr<const Listing> listing;  // where the host names lie
  std::vector<Found> items;
  size_t next = 0;
  uint64_t used = 0;
  char drive = 0;
  size_t level = 0;
  uint64_t dev = 0, ino = 0;
  bool below = false;  // started by FindFirstBelow, see Searches::Store
};

// The entries of a listing of the directory dir that match the pattern and
// the attribute mask, "." and ".." first outside the root; entries gone
// since reading are left out.
void CollectEntries(const DirAt& dir, const Listing& listing, const dosname::Fcb& pattern,
                    uint8_t attrMask, bool root, std::vector<Found>& out);

class Searches {
 public:
  // The open search of a handle, or null.
  const Search* Find(uint32_t handle) const;
  // Keeps a search (dropping the least recently used one of FindFirst when
  // too many of those are open) and gives its handle.
  uint32_t Store(Search&& search);
  // Ends the search of a handle, if one is open.
  void End(uint32_t handle);
  // The next entry of rec's search into rec; 18 when there is none.
  uint16_t Next(SearchRec& rec);

 private:
  std::unordered_map<uint32_t, Search> open_;
  size_t pathSearches_ = 0;  // searches started by FindFirst
  uint32_t next_ = 1;
  uint64_t tick_ = 0;
};

}  // namespace pc
