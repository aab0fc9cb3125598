// The path walk of the DOS services: the directories from a drive's root
// down to the last one a path named, kept between calls, and the host name
// behind a DOS name in any of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/dos_cache.h"
#include "platform/core/volume.h"
#include "platform/core/dos_names.h"

namespace pc {

struct Drive;

// One directory of the walk kept from the last resolved path: the drive's
// root, then each directory below it, with the DOS names of its
// subdirectories once a listing told them.
struct WalkStep {
  dosname::Fcb name{};  // its DOS name in the directory above
  std::string host;     // its host name there
  DirAt at;
  std::vector<std::pair<dosname::Fcb, std::string>> subdirs;  // sorted by DOS name
};

class PathWalk {
 public:
  explicit PathWalk(ListingCache& listings) : listings_(listings) {}

  // Opens the directory named by the first count components of parts (DOS
  // names below the drive's root).
  uint16_t Walk(const Drive& drive, const std::vector<std::string>& parts, size_t count,
                DirAt*& at);
  // True when the step at level (0: the root) of drive's walk still is the
  // directory dev/ino.
  bool Holds(char drive, size_t level, uint64_t dev, uint64_t ino) const;
  // Cuts the walk back to the step at level and goes down into its
  // subdirectory subdir; 3 when that step cannot be reached any more.
  uint16_t Below(const Drive& drive, size_t level, std::string_view subdir, DirAt*& at);
  // The letter of the drive walked last (0 before the first walk).
  char DriveLetter() const { return walkDrive_; }
  // Lets go of the kept walk: its drive changes volume.
  void Forget() {
    walk_.clear();
    walkDrive_ = 0;
    openFrom_ = 1;
  }

  // The host name behind a DOS name in the directory: 0, 2 when none, 5
  // when the directory cannot be read.
  uint16_t Lookup(DirAt& at, std::string_view dosName, std::string& host);
  // Reads the directory afresh through the cache (see ListingCache::Fresh).
  std::shared_ptr<Listing> Fresh(const DirAt& at, int& err, bool statAll = false);
  // The host names of the steps from the root down to a directory of the
  // walk (none for the root); false when at is not on the walk.
  bool HostNamesTo(const DirAt& at, std::vector<std::string>& names) const;

 private:
  bool StepStillThere(size_t level);
  uint16_t Descend(const Drive& drive, std::string_view dosName);
  void PushStep(std::unique_ptr<WalkStep> step);
  bool CutWalk(size_t size);
  bool ReopenUpward(size_t level);
  bool ReopenFromRoot(size_t level);
  void NoteSubdirs(const DirAt& at, const Listing& listing);

  ListingCache& listings_;
  char walkDrive_ = 0;
  // The kept walk, root first.  Its descriptors (the volume's refs) stay
  // few however deep it goes: the root's and those of the steps from
  // openFrom_ to the last one (kWalkDescriptors at most); the steps between
  // have let go of theirs.
  std::vector<std::unique_ptr<WalkStep>> walk_;
  size_t openFrom_ = 1;
};

}  // namespace pc
