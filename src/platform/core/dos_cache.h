// The listing cache of the DOS services: the name map of every directory
// read so far, which keeps its DOS names the same for the run, and the
// listings read lately, for looking names up again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/dos_frozenmaps.h"
#include "platform/core/dos_helper.h"
#include "platform/core/dos_namemap.h"
#include "platform/core/volume.h"

namespace pc {

class ListingCache {
 public:
  // Reads the directory afresh (with every entry's lstat when statAll is
  // set) and names its entries; a directory of another file system shows
  // no entries.  Null with err set when it cannot be read.
  std::shared_ptr<Listing> Fresh(const DirAt& at, int& err, bool statAll = false);
  // The listing of the directory read lately, or null.
  std::shared_ptr<Listing> Cached(const DirAt& at);
  // The name map of the directory, made empty the first time (thawed when
  // it was frozen).
  NameMap& MapOf(const DirAt& at);
  // The DOS name of an existing host entry of the directory, naming the
  // directory's entries first if it has not been read yet.
  bool DosNameOfHost(const DirAt& at, const std::string& host, dosname::Fcb& name);
  // Makes name mean the host entry host of the directory (see NameMap::Claim).
  void Claim(const DirAt& at, const dosname::Fcb& name, const std::string& host);

  dosname::NameHasher hasher;  // keyed afresh for every run
  uint64_t listingsRead = 0;   // host directories read so far
  // Room for the alias holders of name maps that could do without them
  // (see NameMap); past it the live maps read least lately let go of them,
  // and so do maps frozen once half of it is taken.
  size_t looseMapBytes = 3u << 20;
  // Name maps kept live; past it those read least lately are frozen to a
  // few bytes each, and thawed when their directory is met again.
  size_t liveMaps = 1024;
  // Maps frozen now (for tests and measures).
  size_t FrozenMapCount() const { return frozen_.Count(); }

 private:
  void CompressOldMaps();
  void FreezeOldMaps();
  void Remember(const std::shared_ptr<Listing>& listing);

  struct KeyHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
      return static_cast<size_t>(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };
  // held in the table's own nodes, which never move
  std::unordered_map<std::pair<uint64_t, uint64_t>, NameMap, KeyHash> maps_;
  FrozenMaps frozen_;
  std::vector<std::shared_ptr<Listing>> recent_;  // newest first
  uint64_t tick_ = 0;
  size_t looseBytes_ = 0;  // alias holders of the maps that could let go of them
  HelperThread helper_;    // shares the lstat calls of large listings
};

}  // namespace pc
