// A scan read from a file as a drive: its tree named, listed and searched
// through the DOS services as a host directory is, and nothing written or
// opened (there are no files behind it on this machine).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/volume.h"
#include "platform/scanfile/scantree.h"

namespace scanfile {

class ScanVolume final : public pc::Volume {
 public:
  // dev keeps its directories apart from those of every other volume.
  ScanVolume(ScanTree tree, uint64_t dev);

  // No host path: nothing of the scan may be handed to a host program.
  const std::string& RootPath() const override { return rootPath_; }
  int OpenRoot(pc::DirAt& out) override { return Opened(tree_.Root(), out); }
  int OpenSub(const pc::DirAt& dir, const char* name, pc::DirAt& out) override;
  int OpenParent(const pc::DirAt& dir, pc::DirAt& out) override;
  int Stat(const pc::DirAt& dir, const char* name, pc::EntryInfo& out) override;
  int List(const pc::DirAt& dir, pc::Listing& out, bool statAll,
           const pc::dosname::NameHasher& hasher, pc::HelperThread* helper) override;
  int Space(int64_t& total, int64_t& free) override;
  int Dup(const pc::DirAt& dir, pc::DirAt& out) override;

  const ScanTree& Tree() const { return tree_; }

 private:
  int Opened(ScanTree::Index i, pc::DirAt& out);
  void Describe(ScanTree::Index i, pc::EntryInfo& out) const;

  ScanTree tree_;
  std::vector<ScanTree::Index> parent_;  // of each directory's entries
  uint64_t dev_;
  std::string rootPath_;
};

}  // namespace scanfile
