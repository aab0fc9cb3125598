// The scan tree and its builder.
#include "platform/scanfile/scantree.h"

#include <algorithm>

namespace scanfile {

ScanTree::Index ScanTree::Find(Index dir, std::string_view name) const {
  Index low = entries_[dir].firstChild, high = low + entries_[dir].children;
  while (low < high) {
    const Index mid = low + (high - low) / 2;
    if (Name(mid) < name) low = mid + 1;
    else high = mid;
  }
  const Index end = entries_[dir].firstChild + entries_[dir].children;
  return low < end && Name(low) == name ? low : kNone;
}

EntryInfo ScanTree::Info(Index i) const {
  const Entry& e = entries_[i];
  EntryInfo info;
  info.name = Name(i);
  info.asize = e.asize, info.dsize = e.dsize, info.ino = e.ino, info.dev = Device(i);
  info.nlink = e.nlink, info.flags = e.flags, info.excluded = e.excluded;
  return info;
}

uint32_t TreeBuilder::DeviceIndex(uint64_t dev) {
  const auto [it, added] =
      deviceIndex_.try_emplace(dev, static_cast<uint32_t>(tree_.devices_.size()));
  if (added) tree_.devices_.push_back(dev);
  return it->second;
}

// An entry as stored: its name into the arena, its device the one given or
// else that of the directory it is in.
ScanTree::Entry TreeBuilder::Make(const EntryInfo& info) {
  ScanTree::Entry e;
  e.asize = info.asize, e.dsize = info.dsize, e.ino = info.ino;
  e.nlink = info.nlink, e.flags = info.flags, e.excluded = info.excluded;
  e.nameAt = tree_.names_.Add(info.name);
  e.nameLength = static_cast<uint32_t>(info.name.size());
  if ((info.flags & flag::HasDev) || open_.empty())
    e.dev = DeviceIndex(info.dev);
  else
    e.dev = pending_[open_.back().entry].entry.dev;
  return e;
}

void TreeBuilder::Push(const EntryInfo& info, uint64_t at) {
  pending_.push_back({Make(info), at});
}

void TreeBuilder::OpenDirectory(const EntryInfo& info, uint64_t at) {
  EntryInfo dir = info;
  dir.flags |= flag::Directory;
  Push(dir, at);
  open_.push_back({pending_.size() - 1, pending_.size()});
}

void TreeBuilder::AddFile(const EntryInfo& info, uint64_t at) {
  EntryInfo file = info;
  file.flags &= static_cast<uint16_t>(~flag::Directory);
  Push(file, at);
}

namespace {

// The first eight bytes of a name as a number that orders as the bytes do
// (a name holds no NUL, so a shorter one is padded with the least byte).
uint64_t PrefixKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return key;
}

}  // namespace

// Puts the entries of pending_ from first in order_ by name; false, with
// the duplicate told, when two have one name.  Writers that list sorted
// cost no sorting; the others are sorted on the names' first bytes, the
// rest compared only where those are alike.
bool TreeBuilder::SortChildren(size_t first) {
  order_.clear();
  bool sorted = true;
  for (size_t i = first; i < pending_.size(); ++i) {
    order_.push_back({PrefixKey(NameOf(pending_[i])), static_cast<uint32_t>(i)});
    sorted = sorted && (i == first || NameOf(pending_[i - 1]) < NameOf(pending_[i]));
  }
  if (sorted) return true;
  std::sort(order_.begin(), order_.end(), [this](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return NameOf(pending_[a.at]) < NameOf(pending_[b.at]);
  });
  for (size_t i = 1; i < order_.size(); ++i) {
    const Pending &a = pending_[order_[i - 1].at], &b = pending_[order_[i].at];
    if (order_[i - 1].key != order_[i].key || NameOf(a) != NameOf(b)) continue;
    duplicate = std::string(NameOf(a));
    duplicateAt = std::max(a.at, b.at);
    return false;
  }
  return true;
}

bool TreeBuilder::CloseDirectory() {
  const Open dir = open_.back();
  open_.pop_back();
  if (!SortChildren(dir.firstPending)) return false;
  ScanTree::Entry& self = pending_[dir.entry].entry;
  self.firstChild = static_cast<ScanTree::Index>(tree_.entries_.Size());
  self.children = static_cast<ScanTree::Index>(order_.size());
  for (const Keyed& k : order_) tree_.entries_.Append(pending_[k.at].entry);
  pending_.resize(dir.firstPending);
  if (open_.empty()) {
    tree_.root_ = static_cast<ScanTree::Index>(tree_.entries_.Size());
    tree_.entries_.Append(self);
    pending_.clear();
  }
  return true;
}

ScanTree TreeBuilder::Take() {
  ScanTree out = std::move(tree_);
  tree_ = ScanTree();
  pending_.clear();
  open_.clear();
  deviceIndex_.clear();
  return out;
}

}  // namespace scanfile
