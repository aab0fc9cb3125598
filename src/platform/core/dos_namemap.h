// The name map of one host directory and the listings it is built from.
//
// A name map keeps, for the whole run, which DOS name each host name of a
// directory was given, in little memory:
//  - a host name holding its own 8.3 name is kept as that name and the case
//    of its letters, which spell the host name exactly;
//  - a host name holding an alias is kept as its keyed 64-bit hash and the
//    alias number (the alias is spelled again from the host name);
//  - host names that share a hash with another host name seen beside them
//    are kept whole, so equal hashes never merge two names;
//  - which aliases were ever given is kept per alias prefix as the highest
//    number given, since numbers are handed out from 1 upward.
// The host name itself is always found again by reading the directory.
//
// A map that holds just what naming its directory's names afresh would
// give ("replayable": named in one reading, or read again unchanged) can
// let go of its alias holders and keep only a digest of those names: naming
// is a function of the names alone, so reading the same names again gives
// every alias back.  When the names have changed by then, those aliases
// stay given but mean none, and the host names get new ones; own 8.3 names
// are kept exactly either way.  The file system lets go of the holders of
// the maps it used least lately when they take too much room.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/dos_names.h"

namespace pc {

class HelperThread;
struct DirAt;

// An open-addressing table from short keys to small values; it only grows.
// Its first few entries are searched one by one, with no slots.
template <size_t K, typename V>
class ShortKeyTable {
 public:
  using Key = std::array<char, K>;
  // The value stored for the key, or null.
  const V* Find(const Key& key) const;
  // The value for the key, inserted as init when it is new.
  V& Get(const Key& key, V init);
  size_t Size() const { return entries_.size(); }
  // Calls f(key, value) for every entry, in the order they were put.
  template <typename F>
  void ForEach(F f) const {
    for (const Entry& e : entries_) f(e.key, e.value);
  }
  // Lets go of room kept for growing.
  void Trim();
  size_t Bytes() const { return entries_.capacity() * sizeof(Entry) + slots_.capacity() * 4; }

 private:
  struct Entry {
    Key key;
    V value;
  };
  static constexpr size_t kFew = 8;  // entries kept without slots
  size_t SlotOf(const Key& key) const;
  size_t Search(const Key& key) const;  // the entry's index, or Size()
  void Grow();

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry index + 1, 0 = free
};

// What a set of host names (with their executable flags) is, for telling
// whether a directory still holds the names it was named from.
struct NameDigest {
  uint64_t sum = 0, mix = 0, count = 0;
  bool operator==(const NameDigest&) const = default;
};

class NameMap {
 public:
  // True when the map never gave a name.
  bool Untouched() const;
  // True when the map holds just what naming these names afresh gives.
  bool Replayable(const NameDigest& digest) const { return replayable_ && digest == digest_; }
  // Marks the map as holding what naming the digested names afresh gives.
  void SetReplayable(const NameDigest& digest) { replayable_ = true, digest_ = digest; }
  // True when the alias holders were let go for the digest.
  bool Compact() const { return compact_; }
  // True when Compress may let go of something.
  bool CanCompress() const { return replayable_ && !compact_ && HolderBytes() > 0; }
  // Lets go of the alias holders (the map must be replayable).
  void Compress();
  // Forgets everything, for naming the same names afresh.
  void Clear() { *this = NameMap(); }
  // Stops being compact or replayable: aliases whose holders were let go
  // mean none from now on.
  void Expand() { compact_ = replayable_ = false; }
  // Whether TakeAlias and Collide record who holds what (not while a
  // directory too large to keep whole is named afresh).
  void KeepHolders(bool keep) { keepHolders_ = keep; }
  // Memory held by the alias holders, roughly.
  size_t HolderBytes() const;
  uint64_t lastUse = 0;  // when the map was last read, for letting go of the oldest

  // The DOS name a host name already holds; false when it holds none (it
  // is new, or its name went to another host name by Claim).
  bool Known(std::string_view host, uint64_t hash, dosname::Fcb& out) const;
  // True when the DOS name was ever given to any host name.
  bool Taken(const dosname::Fcb& name) const;
  // Gives the host name its own 8.3 name, which must be free (exe: the
  // name got ".EXE" by the executable rule).
  void GiveNatural(const dosname::Fcb& name, std::string_view host, bool exe);
  // Gives the host name the alias number n of its stem, spelled name (parts
  // taken apart), when that alias is free; false when it is taken.
  bool TakeAlias(const dosname::Fcb& name, const dosname::AliasParts& parts, bool exe,
                 std::string_view host, uint64_t hash);
  // Tells the map that these host names (two or more, seen together) share
  // one hash: from now on they are told apart by their full names.  An alias
  // the hash held before goes to the one of them that is not held by its own
  // 8.3 name; when several could hold it, it stays given but means none.
  void Collide(uint64_t hash, const std::vector<std::string_view>& hosts);
  // Makes the DOS name (the host name's own 8.3 name) mean the host name
  // from now on; the host name's earlier alias, if any, means none.
  void Claim(const dosname::Fcb& name, std::string_view host, uint64_t hash);
  // Files away the aliases given since the last call.
  void Settle();
  // Memory held, roughly.
  size_t Bytes() const;
  // True when Frozen keeps all of the map: its aliases are settled and no
  // hash is shared.
  bool CanFreeze() const { return pending_.empty() && !shared_ && keepHolders_; }
  // The map as a few bytes (it must be able to freeze); Thaw makes an
  // untouched map hold them again, the same map as before (its holders in
  // room of their own size).  False when the bytes are not a frozen map's.
  std::string Frozen() const;
  bool Thaw(std::string_view bytes);

  // Alias numbers are kept in 23 bits.
  static constexpr uint32_t kMaxAlias = (1u << 23) - 1;

 private:
  bool HeldNatural(std::string_view host, bool exe, dosname::Fcb& out) const;
  bool ThawHolders(std::string_view& in);
  int64_t FindAlias(uint64_t hash) const;
  void DropAlias(std::string_view host, uint64_t hash);

  bool compact_ = false, replayable_ = false, keepHolders_ = true;
  bool naturalTilde_ = false;  // whether an own 8.3 name has a "~", as every alias has
  NameDigest digest_;
  // own 8.3 names given: the name -> the case bits of its holder
  ShortKeyTable<11, uint16_t> naturals_;
  // highest alias number given per (digit count, prefix, extension)
  ShortKeyTable<11, uint32_t> aliasTops_;
  // alias holders by hash, sorted; number | exe << 23 in 3 bytes (0 = none)
  std::vector<uint64_t> hashes_;
  std::vector<std::array<uint8_t, 3>> numbers_;
  std::vector<std::pair<uint64_t, uint32_t>> pending_;
  // hashes seen shared, and the names of their holders by full host name;
  // rare, so made only when a first hash is seen shared
  struct Shared {
    std::unordered_set<uint64_t> hashes;
    std::unordered_map<std::string, dosname::Fcb> byHost;
  };
  std::unique_ptr<Shared> shared_;
  bool IsShared(uint64_t hash) const { return shared_ && shared_->hashes.count(hash) != 0; }
};

// One reading of a host directory: its entries sorted bytewise by host name,
// each with its DOS name.
struct Listing {
  // One host name (8 bytes: a large directory holds many): where its bytes
  // lie in the chunks (chunk number << 16 | offset), NUL-terminated.
  struct Item {
    uint32_t at;
    uint16_t len;  // bytes before the NUL
    uint8_t type;  // d_type
  };
  static constexpr size_t kChunkBytes = 1 << 16;  // the most a chunk holds
  uint64_t dev = 0, ino = 0;
  // the host names' bytes, in chunks that double from a small first one up
  // to kChunkBytes, so that a small directory holds little
  std::vector<std::shared_ptr<char[]>> chunks;
  size_t lastChunkBytes = 0;
  std::vector<Item> items;
  std::vector<uint64_t> hashes;  // of the host names, until they are named
  std::vector<dosname::Fcb> dosNames;
  // lstat of every entry (mode 0 when it failed), when asked for
  // (12 bytes: a large directory holds many)
  struct EntryStat {
    uint32_t mode = 0;
    uint32_t sizeLow = 0, sizeHigh = 0;
    int64_t Size() const { return static_cast<int64_t>((uint64_t{sizeHigh} << 32) | sizeLow); }
    void SetSize(int64_t size) {
      sizeLow = static_cast<uint32_t>(size);
      sizeHigh = static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32);
    }
  };
  std::vector<EntryStat> stats;
  size_t bytes = 0;  // memory held, roughly

  const char* NameAt(const Item& item) const {
    return chunks[item.at >> 16].get() + (item.at & 0xFFFF);
  }
  const char* Name(size_t i) const { return NameAt(items[i]); }
  // Adds an entry (a host name shorter than a chunk, its d_type) in the
  // order read; room is the free part of the last chunk, 0 at first.
  void Add(const char* name, size_t len, uint8_t type, size_t& room);
  std::string_view Host(size_t i) const { return {Name(i), items[i].len}; }
  // The index of the entry holding this DOS name, or -1.
  int64_t FindName(const dosname::Fcb& name) const;
};

// Sorts values by a 64-bit hash at their start (a keyed hash, spread evenly
// as a rule): one pass into buckets by the top bits, then each bucket.
void SortByHash(std::vector<uint64_t>& hashes);
void SortByHash(std::vector<std::pair<uint64_t, uint32_t>>& pairs);

// Completing a listing whose entries were added in any order: sorts them
// bytewise by host name (stats, when read, alike) and hashes the names.  A
// volume that has work to do meanwhile (such as the stats) splits it: the
// order and the hashes first, the entries put in that order last.
std::vector<uint32_t> OrderAndHash(Listing& out, const dosname::NameHasher& hasher);
void PlaceInOrder(Listing& out, std::vector<uint32_t>& order);
void FinishListing(Listing& out, const dosname::NameHasher& hasher);

// Gives every host name of the listing its DOS name: the one it already has
// in the map, else its own name when that is a free valid 8.3 name, else the
// first free alias, in listing order.  The directory dir (when given) is
// asked which files are executable, for the .EXE rule, unless the
// listing's stats tell.  The hashes are let go afterwards.  A directory
// named afresh whose alias holders would take more than holderRoom bytes
// leaves its map compact at once.
void AssignNames(Listing& listing, NameMap& map, const DirAt* dir,
                 const dosname::NameHasher& hasher, size_t holderRoom);

}  // namespace pc
