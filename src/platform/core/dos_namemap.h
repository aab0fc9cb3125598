// The name map of one host directory and the listings it is built from.
//
// A name map keeps, for the whole run, which DOS name each host name of a
// directory was given.  Host names are kept as 64-bit hashes only, so a map
// costs about 30 bytes an entry; the host name itself is always found again
// by reading the directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/dos_names.h"

namespace pc {

class HelperThread;

class NameMap {
 public:
  // The DOS name given to the host name with this hash, or null.
  const dosname::Fcb* NameOf(uint64_t hash) const;
  // The hash of the host name a DOS name was given to; false when the name
  // was never given, or its host name was let go by Claim.
  bool HashOf(const dosname::Fcb& name, uint64_t& hash) const;
  // True when the DOS name was ever given to any host name.
  bool Taken(const dosname::Fcb& name) const;
  // Gives a DOS name that was never given to the host name with this hash.
  void Add(uint64_t hash, const dosname::Fcb& name);
  // Gives the DOS name to the host name with this hash when it was never
  // given before (Taken, then Add, in one look-up); false when it was.
  bool AddIfFree(uint64_t hash, const dosname::Fcb& name);
  // Makes the DOS name mean the host name with this hash from now on; the
  // host name's earlier DOS name (if another) stays reserved, meaning none.
  void Claim(const dosname::Fcb& name, uint64_t hash);
  // Room for more entries without growing piecemeal.
  void Reserve(size_t more);
  size_t Size() const { return entries_.size(); }
  // A map holds at most this many names (an index slot keeps 24 bits).
  static constexpr size_t kMaxEntries = 0xFFFFFE;

 private:
  struct Entry {
    uint32_t lo = 0, hi = 0;  // the host name's hash
    dosname::Fcb name{};
    uint8_t gone = 0;         // 1: reserved, means no host name
  };
  uint64_t HashAt(uint32_t i) const;
  int64_t FindHash(uint64_t hash) const;
  int64_t FindName(const dosname::Fcb& name) const;
  size_t NameSlot(const dosname::Fcb& name, uint64_t key, int64_t& entry) const;
  void Index(std::vector<uint32_t>& table, uint64_t key, uint32_t entry);
  void Append(uint64_t hash, const dosname::Fcb& name);
  void Rebuild(size_t capacity);
  void IndexRoom(size_t more);

  std::vector<Entry> entries_;
  std::vector<uint32_t> byHash_, byName_;  // open addressing, entry index + 1
  size_t hashSlots_ = 0;                   // used slots of byHash_
};

// One reading of a host directory: its entries sorted bytewise by host name,
// each with its hash and DOS name.
struct Listing {
  struct Item {
    const char* name;  // NUL-terminated
    uint32_t len;      // bytes before the NUL
    uint8_t type;      // d_type
  };
  uint64_t dev = 0, ino = 0;
  std::vector<std::unique_ptr<char[]>> chunks;  // the host names' bytes
  std::vector<Item> items;
  std::vector<uint64_t> hashes;
  std::vector<dosname::Fcb> dosNames;
  // lstat of every entry (mode 0 when it failed), when asked for
  struct EntryStat {
    uint32_t mode = 0;
    int64_t size = 0;
  };
  std::vector<EntryStat> stats;
  size_t bytes = 0;  // memory held, roughly

  // The index of the host name with this hash; -1 when there is none or
  // when two host names share it.
  int64_t FindHash(uint64_t hash);

 private:
  std::vector<uint32_t> byHash_;  // built on first use
};

// Reads the directory open at dirFd (its offset is not used) into a
// listing sorted by host name, with the hash of every name; "." and ".."
// are left out.  With statAll it also reads the lstat of every entry into
// the stats (mode 0 where that failed); a large listing shares those calls
// with the helper thread when one is given.  Returns 0 or an errno value.
int ReadListing(int dirFd, Listing& out, bool statAll, HelperThread* helper);

// Gives every host name of the listing its DOS name: the one it already has
// in the map, else its own name when that is a free valid 8.3 name, else the
// first free alias, in listing order.  dirFd is used to tell executable
// files for the .EXE rule (unless the listing's stats tell).
void AssignNames(Listing& listing, NameMap& map, int dirFd);

}  // namespace pc
