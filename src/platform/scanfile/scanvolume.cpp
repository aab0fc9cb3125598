// The scan drive: directories by their place in the scan tree.
#include "platform/scanfile/scanvolume.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>

#include "platform/core/dos_namemap.h"

namespace scanfile {

namespace {
using Index = ScanTree::Index;

int64_t SizeOf(uint64_t asize) { return asize > INT64_MAX ? INT64_MAX : static_cast<int64_t>(asize); }
}  // namespace

ScanVolume::ScanVolume(ScanTree tree, uint64_t dev)
    : tree_(std::move(tree)), parent_(tree_.Size(), ScanTree::kNone), dev_(dev) {
  for (Index d = 0; d < tree_.Size(); ++d) {
    if (!tree_.IsDirectory(d)) continue;
    const auto& e = tree_.At(d);
    for (Index c = e.firstChild; c < e.firstChild + e.children; ++c) parent_[c] = d;
  }
}

int ScanVolume::Opened(Index i, pc::DirAt& out) {
  if (i == ScanTree::kNone) return ENOENT;
  out.ref = pc::VolumeRef(this, i);
  out.dev = dev_, out.ino = uint64_t{i} + 1;
  out.foreign = tree_.At(i).excluded == Excluded::OtherFs;
  return 0;
}

int ScanVolume::OpenSub(const pc::DirAt& dir, const char* name, pc::DirAt& out) {
  const Index i = tree_.Find(static_cast<Index>(dir.ref.Id()), name);
  if (i == ScanTree::kNone) return ENOENT;
  return tree_.IsDirectory(i) ? Opened(i, out) : ENOTDIR;
}

int ScanVolume::OpenParent(const pc::DirAt& dir, pc::DirAt& out) {
  return Opened(parent_[static_cast<Index>(dir.ref.Id())], out);
}

int ScanVolume::Dup(const pc::DirAt& dir, pc::DirAt& out) {
  return Opened(static_cast<Index>(dir.ref.Id()), out);
}

// An entry as the host would stat it: a directory, or else a file (links,
// FIFOs and devices are listed as files, as on the host), none writable
// by anyone but its owner and none executable (a scan has no modes).
void ScanVolume::Describe(Index i, pc::EntryInfo& out) const {
  const auto& e = tree_.At(i);
  out.dev = dev_, out.ino = uint64_t{i} + 1;
  out.mode = tree_.IsDirectory(i) ? (S_IFDIR | 0755) : (S_IFREG | 0644);
  out.nlink = e.nlink > 0 ? e.nlink : 1;
  out.size = tree_.IsDirectory(i) ? 0 : SizeOf(e.asize);
  out.foreign = e.excluded == Excluded::OtherFs;
}

int ScanVolume::Stat(const pc::DirAt& dir, const char* name, pc::EntryInfo& out) {
  const Index d = static_cast<Index>(dir.ref.Id());
  const Index i = *name == 0 ? d : tree_.Find(d, name);
  if (i == ScanTree::kNone) return ENOENT;
  Describe(i, out);
  return 0;
}

// A directory that could not be read when it was scanned, and of which
// nothing was read, cannot be listed now either.
int ScanVolume::List(const pc::DirAt& dir, pc::Listing& out, bool statAll,
                     const pc::dosname::NameHasher& hasher, pc::HelperThread*) {
  const Index d = static_cast<Index>(dir.ref.Id());
  const auto& e = tree_.At(d);
  if ((e.flags & flag::ReadError) && e.children == 0) return EACCES;
  size_t room = 0;
  for (Index c = e.firstChild; c < e.firstChild + e.children; ++c) {
    const std::string_view name = tree_.Name(c);
    out.Add(name.data(), name.size(), tree_.IsDirectory(c) ? DT_DIR : DT_REG, room);
    if (!statAll) continue;
    pc::EntryInfo info;
    Describe(c, info);
    out.stats.emplace_back().mode = info.mode;
    out.stats.back().SetSize(info.size);
  }
  pc::FinishListing(out, hasher);
  return 0;
}

int ScanVolume::Space(int64_t& total, int64_t& free) {
  total = tree_.meta.hasTotals ? SizeOf(tree_.meta.total) : 0;
  free = tree_.meta.hasTotals ? SizeOf(tree_.meta.free) : 0;
  return 0;
}

}  // namespace scanfile
