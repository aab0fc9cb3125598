// The search table: what each open search lists, and the least recently
// used searches of FindFirst let go of past a limit.
#include "platform/core/dos_searches.h"

#include <sys/stat.h>

#include "platform/core/volume.h"

namespace pc {

using dosname::Fcb;

namespace {

// Searches started by FindFirst that a program left unfinished are let go
// of past this many, the least recently used first.  A scan keeps one
// search open per level of nesting and starts those below the root by
// FindFirstBelow, which are never let go of: a tree of any depth is
// listed whole.
constexpr size_t kMaxSearches = 256;

// The attribute byte of an entry from its mode bits.
uint8_t AttrOf(uint32_t mode, bool leadingDot) {
  const uint8_t hidden = leadingDot ? attr::Hidden : 0;
  if (S_ISDIR(mode)) return attr::Directory | hidden;
  const uint8_t readOnly = (mode & S_IWUSR) ? 0 : attr::ReadOnly;
  return attr::Archive | readOnly | hidden;
}

// DOS search rule: hidden, system and directory entries only when asked.
bool AttrPasses(uint8_t entryAttr, uint8_t mask) {
  return (entryAttr & ~mask & (attr::Hidden | attr::System | attr::Directory)) == 0;
}

}  // namespace

void CollectEntries(const DirAt& dir, const Listing& listing, const Fcb& pattern, uint8_t attrMask,
                    bool root, std::vector<Found>& out) {
  if (!listing.stats.empty()) out.reserve(listing.items.size() + 2);  // a "*.*" search
  for (int dots = 1; !root && dots <= 2 && AttrPasses(attr::Directory, attrMask); ++dots) {
    const Fcb name = dosname::DotFcb(dots == 2);
    if (dosname::MatchMask(pattern, name))
      out.push_back({0, 0, dots == 1 ? Found::kDotItem : Found::kDotDotItem, attr::Directory});
  }
  const bool all = pattern == Fcb{'?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?'};
  for (size_t i = 0; i < listing.items.size(); ++i) {
    const Fcb& name = listing.dosNames[i];
    if (name[0] == 0 || (!all && !dosname::MatchMask(pattern, name))) continue;
    EntryInfo info;
    if (!listing.stats.empty()) {
      info.mode = listing.stats[i].mode;
      info.size = listing.stats[i].Size();
      if (info.mode == 0) continue;
    } else if (dir.Vol().Stat(dir, listing.Name(i), info) != 0) {
      continue;
    }
    const uint8_t a = AttrOf(info.mode, listing.Name(i)[0] == '.');
    if (!AttrPasses(a, attrMask)) continue;
    const uint64_t size = S_ISDIR(info.mode) ? 0 : static_cast<uint64_t>(info.size);
    out.push_back({static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32),
                   static_cast<uint32_t>(i), a});
  }
}

const Search* Searches::Find(uint32_t handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

uint32_t Searches::Store(Search&& search) {
  if (!search.below && pathSearches_ >= kMaxSearches) {
    auto oldest = open_.end();
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (!it->second.below && (oldest == open_.end() || it->second.used < oldest->second.used))
        oldest = it;
    }
    if (oldest != open_.end()) End(oldest->first);
  }
  while (next_ == 0 || open_.count(next_)) ++next_;
  const uint32_t handle = next_++;
  pathSearches_ += search.below ? 0 : 1;
  open_.emplace(handle, std::move(search));
  return handle;
}

void Searches::End(uint32_t handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return;
  pathSearches_ -= it->second.below ? 0 : 1;
  open_.erase(it);
}

// An ended search is kept, without its entries, until it reports 18: a
// listing may still start below the directory it listed.
uint16_t Searches::Next(SearchRec& rec) {
  const auto it = open_.find(rec.handle);
  if (it == open_.end()) return doserr::NoMoreFiles;
  Search& s = it->second;
  if (s.next >= s.items.size()) {
    End(rec.handle);
    return doserr::NoMoreFiles;
  }
  const Found& f = s.items[s.next++];
  if (f.Dots()) {
    rec.name = rec.hostName = f.item == Found::kDotItem ? "." : "..";
  } else {
    rec.name = dosname::FcbToName(s.listing->dosNames[f.item]);
    rec.hostName = s.listing->Host(f.item);
  }
  rec.attr = f.attr;
  rec.size = f.Size();
  s.used = ++tick_;
  if (s.next == s.items.size()) {
    std::vector<Found>().swap(s.items);
    s.next = 0;
    s.listing.reset();
  }
  return doserr::Ok;
}

}  // namespace pc
