// Drives, path resolution and the host/DOS path translations.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/dos_impl.h"

namespace pc {

using dosname::Fcb;

namespace {

// The most descriptors the kept walk holds, its root's included: a tree
// deeper than the process may open files is walked all the same.
constexpr size_t kWalkDescriptors = 64;

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// True when fd is open at the directory the step was opened at.
bool SameDirectory(int fd, const DirAt& at) {
  HostId id;
  return fd >= 0 && IdOf(fd, "", id) && S_ISDIR(id.mode) && id.dev == at.dev && id.ino == at.ino;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

// The DOS error for an errno value; missing is the code for a name that is
// not there (2 for a file, 3 for a path).
uint16_t DosErrorOf(int err, uint16_t missing) {
  switch (err) {
    case ENOENT: case ENOTDIR: case ELOOP: case ENAMETOOLONG: return missing;
    case EMFILE: case ENFILE: return doserr::TooManyOpenFiles;
    case ENOMEM: return doserr::NotEnoughMemory;
    case ENOSPC: case EDQUOT: case EFBIG: return doserr::DiskFull;
    default: return doserr::AccessDenied;
  }
}

DosFileSystemImpl::DosFileSystemImpl(const std::string& startDir, const std::string& setting) {
  AddDrive('C', startDir, true);
  AddDrive('Z', "/", false);
  size_t pos = 0;
  while (pos < setting.size()) {
    size_t end = setting.find(';', pos);
    if (end == std::string::npos) end = setting.size();
    const std::string item = setting.substr(pos, end - pos);
    pos = end + 1;
    if (item.size() < 3 || item[1] != '=') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (letter < 'A' || letter > 'Z' || DriveOf(letter) != nullptr) continue;
    AddDrive(letter, item.substr(2), false);
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

DosFileSystemImpl::~DosFileSystemImpl() {
  for (const Drive& d : drives) close(d.fd);
}

void DosFileSystemImpl::AddDrive(char letter, const std::string& hostDir, bool keepUnreadable) {
  Drive d;
  if (OpenDrive(letter, hostDir, keepUnreadable, d)) drives.push_back(std::move(d));
}

Drive* DosFileSystemImpl::DriveOf(char letter) {
  if (letter == 0) letter = current;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (Drive& d : drives) {
    if (d.letter == letter) return &d;
  }
  return nullptr;
}

// Splits a DOS path into its drive and its components, resolved lexically
// from the root or the drive's current directory.  3 for an invalid drive or
// ".." above the root.
uint16_t DosFileSystemImpl::Parse(std::string_view path, Drive*& drive,
                                  std::vector<std::string>& parts) {
  char letter = 0;
  if (path.size() >= 2 && path[1] == ':') {
    letter = path[0];
    path.remove_prefix(2);
  }
  drive = DriveOf(letter);
  if (drive == nullptr) return doserr::PathNotFound;
  parts = (!path.empty() && IsSep(path[0])) ? std::vector<std::string>{} : drive->cwd;
  size_t pos = 0;
  for (bool more = true; more;) {
    size_t end = path.find_first_of("\\/", pos);
    more = end != std::string_view::npos;
    if (!more) end = path.size();
    const std::string_view part = TrimBlanks(path.substr(pos, end - pos));
    pos = end + 1;
    if (part == "..") {
      if (parts.empty()) return doserr::PathNotFound;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
  }
  return doserr::Ok;
}

// True when the directory kept at this level of the walk is still the
// entry of its host name in the directory above.
bool DosFileSystemImpl::StepStillThere(size_t level) {
  const WalkStep& s = *walk_[level];
  HostId id;
  return IdOf(walk_[level - 1]->at.fd.Get(), s.host.c_str(), id) && S_ISDIR(id.mode) &&
         id.dev == s.at.dev && id.ino == s.at.ino;
}

// Adds a step at the end of the walk; past kWalkDescriptors the step
// nearest the root that holds one lets go of its descriptor.
void DosFileSystemImpl::PushStep(std::unique_ptr<WalkStep> step) {
  walk_.push_back(std::move(step));
  while (1 + walk_.size() - openFrom_ > kWalkDescriptors) walk_[openFrom_++]->at.fd = Fd();
}

// Gives the step at level its descriptor back by climbing ".." from the
// nearest step below that holds one, each directory met checked to be the
// step it stands for.  The steps climbed through lie below level and go
// when the walk is cut there; each lets go of its descriptor as soon as
// its parent's is open.
bool DosFileSystemImpl::ReopenUpward(size_t level) {
  if (openFrom_ >= walk_.size()) return false;
  for (size_t i = openFrom_; i-- > level;) {
    Fd up(openat(walk_[i + 1]->at.fd.Get(), "..", kDirFlags));
    if (!SameDirectory(up.Get(), walk_[i]->at)) return false;  // moved away meanwhile
    walk_[i]->at.fd = std::move(up);
    walk_[i + 1]->at.fd = Fd();
  }
  return true;
}

// Gives the step at level its descriptor back by opening the host names
// of the steps from the root down, each checked to be the same directory,
// never following a link; the steps between keep none.
bool DosFileSystemImpl::ReopenFromRoot(size_t level) {
  Fd at(openat(walk_[0]->at.fd.Get(), ".", kDirFlags));
  for (size_t i = 1; i <= level && at.Get() >= 0; ++i) {
    Fd next(openat(at.Get(), walk_[i]->host.c_str(), kDirFlags | O_NOFOLLOW));
    if (!SameDirectory(next.Get(), walk_[i]->at)) return false;
    at = std::move(next);
  }
  if (at.Get() < 0) return false;
  walk_[level]->at.fd = std::move(at);
  return true;
}

// Cuts the walk to its first size steps (at least the root).  When the
// last of them had let go of its descriptor it gets it back, up from the
// steps below (one "..", checked, for each step cut) or else down from the
// root.  False when that directory cannot be reached any more: the walk
// is then cut to the root.
bool DosFileSystemImpl::CutWalk(size_t size) {
  const size_t top = size - 1;
  if (top >= 1 && walk_[top]->at.fd.Get() < 0) {
    if (!ReopenUpward(top) && !ReopenFromRoot(top)) {
      walk_.resize(1);
      openFrom_ = 1;
      return false;
    }
    for (size_t i = top + 1; i < walk_.size(); ++i) walk_[i]->at.fd = Fd();
    openFrom_ = top;
  }
  walk_.resize(size);
  if (top == 0) openFrom_ = 1;
  return true;
}

// Opens the subdirectory dosName of the last directory of the walk and
// adds it to the walk, never following a symbolic link and never entering
// a directory below another mount.
uint16_t DosFileSystemImpl::Descend(const Drive& drive, std::string_view dosName) {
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
  Fd next(openat(top.at.fd.Get(), step->host.c_str(), kDirFlags | O_NOFOLLOW));
  HostId id;
  if (next.Get() < 0 || !IdOf(next.Get(), "", id)) return DosErrorOf(errno, doserr::PathNotFound);
  step->at.fd = std::move(next);
  step->at.dev = id.dev, step->at.ino = id.ino;
  step->at.foreign = OtherMount(id, drive.id);
  PushStep(std::move(step));
  return doserr::Ok;
}

// Opens the directory named by the first count components.  The walk of
// the last call is kept: the part of it that the path shares (and that is
// still where it was, and still open) is used again, so that going down a
// tree opens each directory once.
uint16_t DosFileSystemImpl::Walk(const Drive& drive, const std::vector<std::string>& parts,
                                 size_t count, DirAt*& at) {
  if (walkDrive_ != drive.letter || walk_.empty()) {
    walk_.clear();
    openFrom_ = 1;
    auto root = std::make_unique<WalkStep>();
    if (const uint16_t err = OpenRoot(drive, root->at)) return err;
    walk_.push_back(std::move(root));
    walkDrive_ = drive.letter;
  }
  size_t keep = 1;
  for (Fcb name; keep < walk_.size() && keep <= count; ++keep) {
    if (!dosname::ParseDosName(parts[keep - 1], name) || name != walk_[keep]->name) break;
    if (walk_[keep]->at.fd.Get() < 0 || !StepStillThere(keep)) break;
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
void DosFileSystemImpl::NoteSubdirs(const DirAt& at, const Listing& listing) {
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
std::shared_ptr<Listing> DosFileSystemImpl::Fresh(const DirAt& at, int& err, bool statAll) {
  std::shared_ptr<Listing> listing = listings.Fresh(at, err, statAll);
  if (listing && !at.foreign) NoteSubdirs(at, *listing);
  return listing;
}

// The host name behind a DOS name in the directory: 0, 2 when none, 5 when
// the directory cannot be read.
uint16_t DosFileSystemImpl::Lookup(DirAt& at, std::string_view dosName, std::string& host) {
  Fcb name;
  if (!dosname::ParseDosName(dosName, name)) return doserr::FileNotFound;
  auto find = [&](const Listing& l) {
    const int64_t i = l.FindName(name);
    if (i >= 0) host = l.Name(i);
    return i >= 0;
  };
  std::shared_ptr<Listing> listing = listings.Cached(at);
  struct stat st;
  if (listing && find(*listing) && fstatat(at.fd.Get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return doserr::Ok;  // a host name gone since may have passed its DOS name on
  int err = 0;
  listing = Fresh(at, err);
  if (!listing) return DosErrorOf(err, doserr::PathNotFound);
  return find(*listing) ? doserr::Ok : doserr::FileNotFound;
}

// Resolves a path of at least one component to its parent directory, the
// host name of its last component and that entry's lstat.
// An entry that is itself a mount point (a file bound over another) is
// not the drive's: 5.
uint16_t DosFileSystemImpl::ResolveEntry(const Drive& drive, const std::vector<std::string>& parts,
                                         DirAt*& at, std::string& host, struct stat& st) {
  uint16_t err = Walk(drive, parts, parts.size() - 1, at);
  if (err == 0 && at->foreign) err = doserr::FileNotFound;
  if (err == 0) err = Lookup(*at, parts.back(), host);
  if (err != 0) return err;
  if (fstatat(at->fd.Get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return DosErrorOf(errno, doserr::FileNotFound);
  HostId id;
  if (!IdOf(at->fd.Get(), host.c_str(), id)) return DosErrorOf(errno, doserr::FileNotFound);
  if (OtherMount(id, drive.id)) return doserr::AccessDenied;
  return doserr::Ok;
}

std::string DosFileSystemImpl::HostPathOf(std::string_view path) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return {};
  if (parts.empty()) return drive->root;
  DirAt* at = nullptr;
  std::string host;
  struct stat st;
  if (ResolveEntry(*drive, parts, at, host, st) != 0) return {};
  const std::string dir = HostDirOf(*at);
  return dir.empty() ? dir : JoinHost(dir, host);
}

// The host path of a directory of the walk: its drive's root and the host
// names of the steps down to it; empty when the root's host path is not
// known.
std::string DosFileSystemImpl::HostDirOf(const DirAt& at) const {
  const auto it = std::find_if(walk_.rbegin(), walk_.rend(),
                               [&](const std::unique_ptr<WalkStep>& s) { return &s->at == &at; });
  const Drive* drive = nullptr;
  for (const Drive& d : drives) drive = d.letter == walkDrive_ ? &d : drive;
  if (it == walk_.rend() || drive == nullptr || drive->root.empty()) return {};
  std::string path = drive->root;
  for (auto step = walk_.begin() + 1; step != it.base(); ++step) path = JoinHost(path, (*step)->host);
  return path;
}

// Resolves a DOS path to an existing entry other than a drive's root: its
// directory, host name and lstat.  3 for a bad path, 5 for a root.
uint16_t DosFileSystemImpl::ResolvePath(std::string_view path, DirAt*& at, std::string& host,
                                        struct stat& st) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return doserr::PathNotFound;
  if (parts.empty()) return doserr::AccessDenied;
  return ResolveEntry(*drive, parts, at, host, st);
}

uint16_t DosFileSystemImpl::ProgramHostPath(std::string_view path, std::string& hostPath) {
  DirAt* at = nullptr;
  std::string host;
  struct stat st;
  if (const uint16_t err = ResolvePath(path, at, host, st)) return err;
  if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return doserr::AccessDenied;
  if (faccessat(at->fd.Get(), host.c_str(), X_OK, AT_EACCESS) != 0) return doserr::AccessDenied;
  const std::string dir = HostDirOf(*at);
  if (dir.empty()) return doserr::PathNotFound;  // a drive whose host path is unknown
  hostPath = JoinHost(dir, host);
  return doserr::Ok;
}

// Follows host components from a drive's root and spells them in DOS.
// A last component that is not a directory fails when dirOnly is set.
bool DosFileSystemImpl::HostToDos(const Drive& drive, const std::vector<std::string>& comps,
                                  size_t from, bool dirOnly, std::string& out) {
  DirAt at;
  if (OpenRoot(drive, at) != 0) return false;
  out = std::string(1, drive.letter) + ":\\";
  for (size_t i = from; i < comps.size(); ++i) {
    Fcb name;
    struct stat st;
    if (at.foreign || !listings.DosNameOfHost(at, comps[i], name)) return false;
    if (fstatat(at.fd.Get(), comps[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    out += (i > from ? "\\" : "") + dosname::FcbToName(name);
    if (i + 1 == comps.size() && !S_ISDIR(st.st_mode)) return !dirOnly;
    Fd next(openat(at.fd.Get(), comps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    HostId id;
    if (next.Get() < 0 || !IdOf(next.Get(), "", id)) return false;
    at.fd = std::move(next);
    at.dev = id.dev, at.ino = id.ino, at.foreign = OtherMount(id, drive.id);
  }
  return !at.foreign;
}

std::string DosFileSystemImpl::DosPathOfHost(const std::string& hostPath, bool dirOnly) {
  std::vector<std::string> comps;
  if (!HostComponents(hostPath, comps)) return {};
  std::vector<std::pair<size_t, const Drive*>> candidates;  // root depth, drive
  for (const Drive& d : drives) {
    std::vector<std::string> root;
    if (!HostComponents(d.root, root)) continue;  // its host path is unknown
    if (root.size() <= comps.size() && std::equal(root.begin(), root.end(), comps.begin()))
      candidates.emplace_back(root.size(), &d);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string out;
  for (const auto& [depth, drive] : candidates) {
    if (HostToDos(*drive, comps, depth, dirOnly, out)) return out;
  }
  return {};
}

}  // namespace pc
