// A scan held in memory: every directory and entry of a tree as a scan file
// (the JSON export format ncdu and gdu share) or a walk of the host gives
// it, with host names as bytes.  Compact by design: the names live in one
// arena, a directory's children are one run of the entry table, and an
// entry carries no allocation of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scanfile/childsort.h"
#include "platform/scanfile/scanstore.h"

namespace scanfile {

// Flags of an entry.
namespace flag {
constexpr uint16_t Directory = 0x01;
constexpr uint16_t NotRegular = 0x02;  // neither a regular file nor a directory
constexpr uint16_t ReadError = 0x04;   // could not be listed (or read)
constexpr uint16_t HardLink = 0x08;    // hlnkc: one of several names of a file
constexpr uint16_t HasIno = 0x10;
constexpr uint16_t HasDev = 0x20;
constexpr uint16_t HasNlink = 0x40;
}  // namespace flag

// What a scan knows of one entry, as it is handed in (by the reader or the
// host walk) and given back.
struct EntryInfo {
  std::string_view name;
  uint64_t asize = 0, dsize = 0, ino = 0, dev = 0;
  uint32_t nlink = 0;
  uint16_t flags = 0;
  Excluded excluded = Excluded::None;
};

// The metadata of a scan file: who wrote it, when, and the drive's size.
struct ScanMeta {
  std::string progname, progver;
  int64_t timestamp = 0;
  bool hasTotals = false;
  uint64_t total = 0, free = 0;
};

class ScanTree {
 public:
  using Index = uint32_t;
  static constexpr Index kNone = UINT32_MAX;

  using Entry = TreeEntry;

  // The root directory (kNone for an empty tree).
  Index Root() const { return root_; }
  size_t Size() const { return entries_.Size(); }
  const Entry& At(Index i) const { return entries_[i]; }
  std::string_view Name(Index i) const {
    return names_.Get(entries_[i].nameAt, entries_[i].nameLength);
  }
  uint64_t Device(Index i) const { return devices_[entries_[i].dev]; }
  bool IsDirectory(Index i) const { return entries_[i].flags & flag::Directory; }
  // The child of directory dir named name, or kNone.
  Index Find(Index dir, std::string_view name) const;
  EntryInfo Info(Index i) const;

  ScanMeta meta;

 private:
  friend class TreeBuilder;
  BlockStore<Entry> entries_;
  NameArena names_;
  std::vector<uint64_t> devices_;
  Index root_ = kNone;
};

// Builds a ScanTree from a depth-first stream of entries: OpenDirectory,
// then the directory's entries (files by AddFile, subdirectories by their
// own OpenDirectory ... CloseDirectory), then CloseDirectory.  Each
// directory's children are stored together when it closes, sorted by name;
// the memory in use stays that of the tree plus the open directories'
// entries.
class TreeBuilder {
 public:
  // Where an entry came from (a byte offset of the file), for the caller's
  // messages; given back with a duplicate.
  void OpenDirectory(const EntryInfo& info, uint64_t at);
  void AddFile(const EntryInfo& info, uint64_t at);
  // False when two entries of a directory have one name: duplicate and
  // duplicateAt then tell the name and where its later entry came from.
  // A large directory is sorted while the reading goes on, so its
  // duplicate may be told when a later one closes.
  bool CloseDirectory();
  // Waits for the directories still being sorted; false when one of them
  // held a duplicate (told as above).  For a reading that stopped early.
  bool Settle();
  size_t Depth() const { return open_.size(); }
  // The tree, once the root has closed.
  ScanTree Take();

  std::string duplicate;
  uint64_t duplicateAt = 0;

 private:
  struct Open {
    size_t entry;        // its own place in the pending list of the one above
    size_t firstPending; // where its children begin in pending_
  };
  ScanTree::Entry Make(const EntryInfo& info);
  uint32_t DeviceIndex(uint64_t dev);
  void Push(const EntryInfo& info, uint64_t at);
  bool Failed();

  ScanTree tree_;
  std::vector<Child> pending_;  // the open directories and their entries so far
  std::vector<Child> closing_;  // the children of the directory closing
  std::vector<Open> open_;
  std::unordered_map<uint64_t, uint32_t> deviceIndex_;
  ChildSorter sorter_;
};

}  // namespace scanfile
