// The scan tree and its builder.
#include "platform/scanfile/scantree.h"

#include <algorithm>

namespace scanfile {

ScanTree::Index ScanTree::Find(Index dir, std::string_view name) const {
  const Entry& d = entries_[dir];
  const auto begin = entries_.begin() + d.firstChild;
  const auto end = begin + d.children;
  const auto it = std::lower_bound(begin, end, name, [this](const Entry& e, std::string_view n) {
    return std::string_view(names_).substr(e.nameAt, e.nameLength) < n;
  });
  if (it == end || Name(static_cast<Index>(it - entries_.begin())) != name) return kNone;
  return static_cast<Index>(it - entries_.begin());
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
  e.nameAt = tree_.names_.size();
  e.nameLength = static_cast<uint32_t>(info.name.size());
  tree_.names_.append(info.name);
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

bool TreeBuilder::CloseDirectory() {
  const Open dir = open_.back();
  open_.pop_back();
  const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(dir.firstPending);
  const std::string_view names = tree_.names_;
  auto nameOf = [names](const Pending& p) {
    return names.substr(p.entry.nameAt, p.entry.nameLength);
  };
  std::sort(first, pending_.end(),
            [&](const Pending& a, const Pending& b) { return nameOf(a) < nameOf(b); });
  for (auto it = first; it != pending_.end() && it + 1 != pending_.end(); ++it) {
    if (nameOf(*it) != nameOf(*(it + 1))) continue;
    duplicate = std::string(nameOf(*it));
    duplicateAt = std::max(it->at, (it + 1)->at);
    return false;
  }
  ScanTree::Entry& self = pending_[dir.entry].entry;
  self.firstChild = static_cast<ScanTree::Index>(tree_.entries_.size());
  self.children = static_cast<ScanTree::Index>(pending_.end() - first);
  for (auto it = first; it != pending_.end(); ++it) tree_.entries_.push_back(it->entry);
  pending_.erase(first, pending_.end());
  if (open_.empty()) {
    tree_.root_ = static_cast<ScanTree::Index>(tree_.entries_.size());
    tree_.entries_.push_back(self);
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
  out.entries_.shrink_to_fit();
  out.names_.shrink_to_fit();
  return out;
}

}  // namespace scanfile
