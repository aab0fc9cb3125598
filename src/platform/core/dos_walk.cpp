// The kept walk: the directories from a drive's root down to the last one
// a path named, held open so that going down a tree opens each directory
// once, and the host names behind DOS names in them.
#include "platform/core/dos_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/core/dos_impl.h"

namespace pc {

using dosname::Fcb;

namespace {

// The most descriptors the kept walk holds, its root's included: a tree
// deeper than the process may open files is walked all the same.
constexpr size_t kWalkDescriptors = 64;

// True when a directory opened afresh is the one the step was opened at.
bool SameDirectory(int err, const DirAt& opened, const DirAt& at) {
  return err == 0 && opened.dev == at.dev && opened.ino == at.ino;
}

}  // namespace

// True when the directory kept at this level of the walk is still the
// entry of its host name in the directory above.
bool PathWalk::StepStillThere(size_t level) {
  const WalkStep& s = *walk_[level];
  const DirAt& up = walk_[level - 1]->at;
  EntryInfo info;
  return up.ref && up.Vol().Stat(up, s.host.c_str(), info) == 0 && S_ISDIR(info.mode) &&
         info.dev == s.at.dev && info.ino == s.at.ino;
}

// Adds a step at the end of the walk; past kWalkDescriptors the step
// nearest the root that holds one lets go of its descriptor.
void PathWalk::PushStep(std::unique_ptr<WalkStep> step) {
  walk_.push_back(std::move(step));
  while (1 + walk_.size() - openFrom_ > kWalkDescriptors) walk_[openFrom_++]->at.ref.Reset();
}

// Gives the step at level its descriptor back by climbing ".." from the
// nearest step below that holds one, each directory met checked to be the
// step it stands for.  The steps climbed through lie below level and go
// when the walk is cut there; each lets go of its descriptor as soon as
// its parent's is open.
bool PathWalk::ReopenUpward(size_t level) {
  if (openFrom_ >= walk_.size()) return false;
  for (size_t i = openFrom_; i-- > level;) {
    const DirAt& below = walk_[i + 1]->at;
    DirAt up;
    if (!SameDirectory(below.Vol().OpenParent(below, up), up, walk_[i]->at))
      return false;  // moved away meanwhile
    walk_[i]->at.ref = std::move(up.ref);
    walk_[i + 1]->at.ref.Reset();
  }
  return true;
}

// Gives the step at level its descriptor back by opening the host names
// of the steps from the root down, each checked to be the same directory,
// never following a link; the steps between keep none.
bool PathWalk::ReopenFromRoot(size_t level) {
  Volume& volume = walk_[0]->at.Vol();
  DirAt at;
  if (volume.OpenRoot(at) != 0) return false;
  for (size_t i = 1; i <= level; ++i) {
    DirAt next;
    if (!SameDirectory(volume.OpenSub(at, walk_[i]->host.c_str(), next), next, walk_[i]->at))
      return false;
    at = std::move(next);
  }
  walk_[level]->at.ref = std::move(at.ref);
  return true;
}

// Cuts the walk to its first size steps (at least the root).  When the
// last of them had let go of its descriptor it gets it back, up from the
// steps below (one "..", checked, for each step cut) or else down from the
// root.  False when that directory cannot be reached any more: the walk
// is then cut to the root.
bool PathWalk::CutWalk(size_t size) {
  const size_t top = size - 1;
  if (top >= 1 && !walk_[top]->at.ref) {
    if (!ReopenUpward(top) && !ReopenFromRoot(top)) {
      walk_.resize(1);
      openFrom_ = 1;
      return false;
    }
    for (size_t i = top + 1; i < walk_.size(); ++i) walk_[i]->at.ref.Reset();
    openFrom_ = top;
  }
  walk_.resize(size);
  if (top == 0) openFrom_ = 1;
  return true;
}

// Opens the subdirectory dosName of the last directory of the walk and
// adds it to the walk, never following a symbolic link and never entering
// a directory below another mount.
uint16_t PathWalk::Descend(const Drive& drive, std::string_view dosName) {
  WalkStep& top = *walk_.back();
  auto step = std::make_unique<WalkStep>();
  if (top.at.foreign || !dosname::ParseDosName(dosName, step->name)) return doserr::PathNotFound;
  const auto& subs = top.subdirs;
  const auto it = std::lower_bound(subs.begin(), subs.end(), step->name,
                                   [](const auto& e, const Fcb& n) { return e.first < n; });
  if (it != subs.end() && it->first == step->name) {
    step->host = it->second;
  } else if (const uint16_t err = Lookup(top.at, dosName, step->host)) {
    return err == doserr::FileNotFound ? doserr::PathNotFound : err;
  }
  if (const int err = drive.volume->OpenSub(top.at, step->host.c_str(), step->at))
    return DosErrorOf(err, doserr::PathNotFound);
  PushStep(std::move(step));
  return doserr::Ok;
}

// Opens the directory named by the first count components.  The walk of
// the last call is kept: the part of it that the path shares (and that is
// still where it was, and still open) is used again, so that going down a
// tree opens each directory once.
uint16_t PathWalk::Walk(const Drive& drive, const std::vector<std::string>& parts, size_t count,
                        DirAt*& at) {
  if (walkDrive_ != drive.letter || walk_.empty()) {
    walk_.clear();
    openFrom_ = 1;
    auto root = std::make_unique<WalkStep>();
    if (const int err = drive.volume->OpenRoot(root->at))
      return DosErrorOf(err, doserr::PathNotFound);
    walk_.push_back(std::move(root));
    walkDrive_ = drive.letter;
  }
  size_t keep = 1;
  for (Fcb name; keep < walk_.size() && keep <= count; ++keep) {
    if (!dosname::ParseDosName(parts[keep - 1], name) || name != walk_[keep]->name) break;
    if (!walk_[keep]->at.ref || !StepStillThere(keep)) break;
  }
  if (keep <= count) CutWalk(keep);  // parted from the kept walk before the end
  for (size_t i = walk_.size() - 1; i < count; ++i) {
    if (const uint16_t err = Descend(drive, parts[i])) return err;
  }
  at = &walk_[count]->at;
  return doserr::Ok;
}

// Keeps the DOS and host names of a directory's subdirectories with its
// step of the walk, for descending into them without reading it again.
void PathWalk::NoteSubdirs(const DirAt& at, const Listing& listing) {
  const auto it = std::find_if(walk_.rbegin(), walk_.rend(),  // nearly always the last
                               [&](const std::unique_ptr<WalkStep>& s) { return &s->at == &at; });
  if (it == walk_.rend()) return;
  WalkStep& step = **it;
  step.subdirs.clear();
  for (size_t i = 0; i < listing.items.size(); ++i) {
    const bool dir = listing.stats.empty() ? listing.items[i].type == DT_DIR
                                           : S_ISDIR(listing.stats[i].mode);
    if (dir && listing.dosNames[i][0] != 0)
      step.subdirs.emplace_back(listing.dosNames[i], listing.Name(i));
  }
  std::sort(step.subdirs.begin(), step.subdirs.end());
}

// Reads the directory afresh through the cache; a directory of the walk
// keeps the names of its subdirectories for descending into them.
std::shared_ptr<Listing> PathWalk::Fresh(const DirAt& at, int& err, bool statAll) {
  std::shared_ptr<Listing> listing = listings_.Fresh(at, err, statAll);
  if (listing && !at.foreign) NoteSubdirs(at, *listing);
  return listing;
}

// The host name behind a DOS name in the directory: 0, 2 when none, 5 when
// the directory cannot be read.
uint16_t PathWalk::Lookup(DirAt& at, std::string_view dosName, std::string& host) {
  Fcb name;
  if (!dosname::ParseDosName(dosName, name)) return doserr::FileNotFound;
  auto find = [&](const Listing& l) {
    const int64_t i = l.FindName(name);
    if (i >= 0) host = l.Name(i);
    return i >= 0;
  };
  std::shared_ptr<Listing> listing = listings_.Cached(at);
  EntryInfo info;
  if (listing && find(*listing) && at.Vol().Stat(at, host.c_str(), info) == 0)
    return doserr::Ok;  // a host name gone since may have passed its DOS name on
  int err = 0;
  listing = Fresh(at, err);
  if (!listing) return DosErrorOf(err, doserr::PathNotFound);
  return find(*listing) ? doserr::Ok : doserr::FileNotFound;
}

bool PathWalk::Holds(char drive, size_t level, uint64_t dev, uint64_t ino) const {
  return walkDrive_ == drive && level < walk_.size() && walk_[level]->at.dev == dev &&
         walk_[level]->at.ino == ino;
}

// The directories are reached by their descriptors, so the cost does not
// grow with the depth.
uint16_t PathWalk::Below(const Drive& drive, size_t level, std::string_view subdir, DirAt*& at) {
  if (!CutWalk(level + 1)) return doserr::PathNotFound;
  if (const uint16_t err = Descend(drive, subdir)) return err;
  at = &walk_.back()->at;
  return doserr::Ok;
}

bool PathWalk::HostNamesTo(const DirAt& at, std::vector<std::string>& names) const {
  const auto it = std::find_if(walk_.rbegin(), walk_.rend(),
                               [&](const std::unique_ptr<WalkStep>& s) { return &s->at == &at; });
  if (it == walk_.rend()) return false;
  names.clear();
  for (auto step = walk_.begin() + 1; step != it.base(); ++step) names.push_back((*step)->host);
  return true;
}

}  // namespace pc
