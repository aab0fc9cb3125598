// The listing cache: directories read and named, their name maps kept for
// the run and the latest listings kept for looking names up again.
#include "platform/core/dos_cache.h"

#include <algorithm>

#include "platform/core/volume.h"

namespace pc {

using dosname::Fcb;

namespace {

// Listings kept for looking names up again (a files window reads one
// directory many times); the walk keeps what descending needs.
constexpr size_t kRecentListings = 4;
constexpr size_t kRecentBytes = 4u << 20;

}  // namespace

NameMap& ListingCache::MapOf(const DirAt& at) {
  const auto [it, added] = maps_.try_emplace({at.dev, at.ino});
  std::string frozen;
  if (added && frozen_.Take(at.dev, at.ino, frozen)) it->second.Thaw(frozen);
  return it->second;
}

std::shared_ptr<Listing> ListingCache::Cached(const DirAt& at) {
  for (size_t i = 0; i < recent_.size(); ++i) {
    if (recent_[i]->dev == at.dev && recent_[i]->ino == at.ino) {
      std::rotate(recent_.begin(), recent_.begin() + i, recent_.begin() + i + 1);
      return recent_[0];
    }
  }
  return nullptr;
}

// Lets go of the alias holders of the maps read least lately that can do
// without them, until those left take half the room allowed.
void ListingCache::CompressOldMaps() {
  std::vector<NameMap*> candidates;
  for (auto& [key, map] : maps_) {
    if (map.CanCompress() && map.lastUse != tick_) candidates.push_back(&map);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const NameMap* a, const NameMap* b) { return a->lastUse < b->lastUse; });
  for (NameMap* map : candidates) {
    if (looseBytes_ <= looseMapBytes / 2) break;
    looseBytes_ -= map->HolderBytes();
    map->Compress();
  }
}

// Freezes the maps read least lately, until half the live maps allowed are
// left; a map with hashes seen shared stays live, and one that never gave
// a name is simply forgotten.  A map freezes with its alias holders while
// the loose ones take at most half the room allowed (they stay loose),
// and lets go of them first once they take more.
void ListingCache::FreezeOldMaps() {
  std::vector<std::pair<uint64_t, std::pair<uint64_t, uint64_t>>> old;  // last use, key
  for (const auto& [key, map] : maps_) {
    if (map.lastUse != tick_) old.emplace_back(map.lastUse, key);
  }
  std::sort(old.begin(), old.end());
  for (const auto& [use, key] : old) {
    if (maps_.size() <= liveMaps / 2) break;
    const auto it = maps_.find(key);
    NameMap& map = it->second;
    if (!map.CanFreeze()) continue;
    if (map.CanCompress() && looseBytes_ > looseMapBytes / 2) {
      looseBytes_ -= map.HolderBytes();
      map.Compress();
    }
    if (!map.Untouched() && !frozen_.Put(key.first, key.second, map.Frozen())) continue;
    maps_.erase(it);
  }
}

// Keeps a listing among the recent ones, newest first, within the limits.
void ListingCache::Remember(const std::shared_ptr<Listing>& listing) {
  std::erase_if(recent_, [&](const std::shared_ptr<Listing>& l) {
    return l->dev == listing->dev && l->ino == listing->ino;
  });
  recent_.insert(recent_.begin(), listing);
  size_t bytes = 0;
  for (size_t i = 0; i < recent_.size(); ++i) {
    bytes += recent_[i]->bytes;
    if (i > 0 && (i >= kRecentListings || bytes > kRecentBytes)) {
      recent_.resize(i);
      break;
    }
  }
}

// Reads the directory afresh (with every entry's lstat when statAll is set)
// and names its entries; a directory of another file system shows no
// entries.  Null with err set when it cannot be read.
std::shared_ptr<Listing> ListingCache::Fresh(const DirAt& at, int& err, bool statAll) {
  auto listing = std::make_shared<Listing>();
  listing->dev = at.dev, listing->ino = at.ino;
  if (!at.foreign) {
    err = at.Vol().List(at, *listing, statAll, hasher, &helper_);
    ++listingsRead;
    if (err != 0) return nullptr;
    NameMap& map = MapOf(at);
    const size_t before = map.CanCompress() ? map.HolderBytes() : 0;
    AssignNames(*listing, map, &at, hasher, looseMapBytes / 2);
    map.lastUse = ++tick_;
    looseBytes_ += (map.CanCompress() ? map.HolderBytes() : 0) - before;
    if (looseBytes_ > looseMapBytes) CompressOldMaps();
    if (maps_.size() > liveMaps) FreezeOldMaps();
  }
  Remember(listing);
  return listing;
}

// The DOS name of an existing host entry of the directory, naming the
// directory's entries first if it has not been read yet.
bool ListingCache::DosNameOfHost(const DirAt& at, const std::string& host, Fcb& name) {
  const uint64_t hash = hasher(host);
  if (MapOf(at).Known(host, hash, name)) return true;
  int err = 0;
  return Fresh(at, err) != nullptr && MapOf(at).Known(host, hash, name);
}

// A claimed name makes the map keep its alias holders: they count as
// loose no more.
void ListingCache::Claim(const DirAt& at, const Fcb& name, const std::string& host) {
  NameMap& map = MapOf(at);
  looseBytes_ -= map.CanCompress() ? map.HolderBytes() : 0;
  map.Claim(name, host, hasher(host));
}

}  // namespace pc
