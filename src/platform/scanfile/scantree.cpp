// The scan tree and its builder.
#include "platform/scanfile/scantree.h"

#include <algorithm>

namespace scanfile {

// Lower-bound binary search over the directory's run of children, which must be sorted in the
// order string_view's < gives. Example: for children a, c, d and the name b, low ends on c, which
// differs, so the result is kNone. With no children, low already equals end.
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

// Each distinct device gets the next table index the first time it is seen; later sightings return
// that same index, so devices 5, 9, 5 become 0, 1, 0.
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
  // The root (nothing open yet) and an entry with its own device get a table index; any other
  // entry takes the index of its directory's still-pending entry.
  if ((info.flags & flag::HasDev) || open_.empty())
    e.dev = DeviceIndex(info.dev);
  else
    e.dev = pending_[open_.back().entry].entry.dev;
  return e;
}

void TreeBuilder::Push(const EntryInfo& info, uint64_t at) {
  const TreeEntry entry = Make(info);
  // The pending child points at the name's copy in the arena, so info.name need not outlive this
  // call.
  pending_.push_back({entry, at, tree_.names_.Get(entry.nameAt, entry.nameLength).data()});
}

void TreeBuilder::OpenDirectory(const EntryInfo& info, uint64_t at) {
  EntryInfo dir = info;
  dir.flags |= flag::Directory;
  Push(dir, at);
  // Its children will begin at the next pending slot.
  open_.push_back({pending_.size() - 1, pending_.size()});
}

void TreeBuilder::AddFile(const EntryInfo& info, uint64_t at) {
  EntryInfo file = info;
  file.flags &= static_cast<uint16_t>(~flag::Directory);
  Push(file, at);
}

// Always false, so a caller can return it directly once the sorter's duplicate is copied.
bool TreeBuilder::Failed() {
  duplicate = sorter_.duplicate;
  duplicateAt = sorter_.duplicateAt;
  return false;
}

// The directory's children go to the entry table as one run, sorted by
// name, in room kept for them now; the root's entry follows them all.
bool TreeBuilder::CloseDirectory() {
  const Open dir = open_.back();
  open_.pop_back();
  TreeEntry& self = pending_[dir.entry].entry;
  // Example: with 10 entries stored and 3 children pending, the children get slots 10 to 12, which
  // Grow reserves before the sorter fills them.
  self.firstChild = static_cast<ScanTree::Index>(tree_.entries_.Size());
  self.children = static_cast<ScanTree::Index>(pending_.size() - dir.firstPending);
  tree_.entries_.Grow(self.children);
  closing_.assign(pending_.begin() + static_cast<ptrdiff_t>(dir.firstPending), pending_.end());
  // Only the open directories and their entries stay pending; after the root closes, only the root
  // is left, at the front.
  pending_.resize(dir.firstPending);
  if (!sorter_.Sort(closing_, self.firstChild, tree_.entries_)) return Failed();
  if (!open_.empty()) return true;
  if (!sorter_.Finish(tree_.entries_)) return Failed();
  // After Finish, the root is stored after every other entry.
  tree_.root_ = static_cast<ScanTree::Index>(tree_.entries_.Size());
  tree_.entries_.Append(pending_.front().entry);
  pending_.clear();
  return true;
}

bool TreeBuilder::Settle() { return sorter_.Finish(tree_.entries_) || Failed(); }

ScanTree TreeBuilder::Take() {
  // A duplicate that Finish finds is not reported here; the builder is then emptied so it can
  // build again.
  sorter_.Finish(tree_.entries_);
  ScanTree out = std::move(tree_);
  tree_ = ScanTree();
  pending_.clear();
  open_.clear();
  deviceIndex_.clear();
  return out;
}

}  // namespace scanfile
