// A read-only volume held in memory: a small tree of directories and files
// built by a test, put under a drive letter to list through the DOS
// services as a scan read from a file would be.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/dos_namemap.h"
#include "platform/core/volume.h"

namespace memvol {

// One entry of the in-memory tree. A file's children stay empty.
struct Node {
  std::string name;
  bool dir = false;
  int64_t size = 0;
  uint32_t perm = 0644;
  std::vector<Node> children;
};

inline Node File(std::string name, int64_t size, uint32_t perm = 0644) {
  return Node{std::move(name), false, size, perm, {}};
}
// Directories get mode 0755 and size 0.
inline Node Dir(std::string name, std::vector<Node> children) {
  return Node{std::move(name), true, 0, 0755, std::move(children)};
}

class MemoryVolume final : public pc::Volume {
 public:
  // dev keeps its directories apart from those of every other volume.
  MemoryVolume(Node root, std::string rootPath, uint64_t dev, int64_t total, int64_t free)
      : root_(std::move(root)), rootPath_(std::move(rootPath)), dev_(dev), total_(total),
        free_(free) {
    // Numbers every node in pre-order, so the root is index 0 and a node's index is also its id in
    // a DirAt. The index entries point into root_, which is not changed afterwards.
    Flatten(root_, 0);
  }

  const std::string& RootPath() const override { return rootPath_; }
  int OpenRoot(pc::DirAt& out) override { return Opened(0, out); }
  int OpenSub(const pc::DirAt& dir, const char* name, pc::DirAt& out) override {
    // The DirAt's id is the node's index in nodes_.
    const int64_t i = Child(dir.ref.Id(), name);
    if (i < 0) return ENOENT;
    // A name that exists but is a file gives ENOTDIR.
    return nodes_[i].node->dir ? Opened(i, out) : ENOTDIR;
  }
  int OpenParent(const pc::DirAt& dir, pc::DirAt& out) override {
    // The root was flattened with parent 0, so the parent of the root is the root itself.
    return Opened(nodes_[dir.ref.Id()].parent, out);
  }
  int Stat(const pc::DirAt& dir, const char* name, pc::EntryInfo& out) override {
    // An empty name stats the directory itself.
    const int64_t i = *name == 0 ? dir.ref.Id() : Child(dir.ref.Id(), name);
    if (i < 0) return ENOENT;
    const Node& n = *nodes_[i].node;
    // Inode numbers are index + 1, so the root is 1 and none is 0.
    out.dev = dev_, out.ino = static_cast<uint64_t>(i) + 1, out.nlink = 1;
    out.mode = (n.dir ? S_IFDIR : S_IFREG) | n.perm;
    out.size = n.size;
    return 0;
  }
  int List(const pc::DirAt& dir, pc::Listing& out, bool statAll,
           const pc::dosname::NameHasher& hasher, pc::HelperThread*) override {
    size_t room = 0;
    // Entries come out in the order the test built them, with no "." or "..".
    for (const int64_t c : nodes_[dir.ref.Id()].children) {
      const Node& n = *nodes_[c].node;
      out.Add(n.name.c_str(), n.name.size(), n.dir ? DT_DIR : DT_REG, room);
      // When statAll is set, one stat record is added per entry, in the same order as the names.
      if (statAll) out.stats.emplace_back().mode = (n.dir ? S_IFDIR : S_IFREG) | n.perm;
      if (statAll) out.stats.back().SetSize(n.size);
    }
    // Finishing the listing goes through the hasher, as a listing from disk would.
    pc::FinishListing(out, hasher);
    return 0;
  }
  int Space(int64_t& total, int64_t& free) override {
    total = total_, free = free_;
    return 0;
  }

 private:
  struct Flat {
    const Node* node;
    int64_t parent;
    std::vector<int64_t> children;
  };
  // Recurses in pre-order. A child's index is nodes_.size() just before the recursive call pushes
  // it. The code goes back through nodes_[self] rather than a held reference because push_back can
  // reallocate the vector.
  void Flatten(const Node& n, int64_t parent) {
    const int64_t self = static_cast<int64_t>(nodes_.size());
    nodes_.push_back({&n, parent, {}});
    for (const Node& c : n.children) {
      nodes_[self].children.push_back(static_cast<int64_t>(nodes_.size()));
      Flatten(c, self);
    }
  }
  // Linear search by exact name; the first match wins and -1 means none.
  int64_t Child(int64_t dir, const char* name) const {
    for (const int64_t c : nodes_[dir].children)
      if (nodes_[c].node->name == name) return c;
    return -1;
  }
  int Opened(int64_t i, pc::DirAt& out) {
    out.ref = pc::VolumeRef(this, i);
    // Directories of this volume are always native, never foreign.
    out.dev = dev_, out.ino = static_cast<uint64_t>(i) + 1, out.foreign = false;
    return 0;
  }

  Node root_;
  std::string rootPath_;
  uint64_t dev_;
  int64_t total_, free_;
  std::vector<Flat> nodes_;
};

}  // namespace memvol
