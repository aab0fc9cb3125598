// Drives, path resolution and the host/DOS path translations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/dos_impl.h"

namespace pc {

using dosname::Fcb;

namespace {

constexpr size_t kRecentListings = 8;
constexpr size_t kRecentBytes = 32u << 20;

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Splits an absolute host path into components, resolving "." and ".."
// lexically; false for a relative path.
bool HostComponents(const std::string& path, std::vector<std::string>& out) {
  if (path.empty() || path[0] != '/') return false;
  size_t pos = 1;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(pos, end - pos);
    if (part == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!part.empty() && part != ".") {
      out.push_back(part);
    }
    pos = end + 1;
  }
  return true;
}

}  // namespace

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) close(fd_);
    fd_ = o.Release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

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
  AddDrive('C', startDir);
  AddDrive('Z', "/");
  size_t pos = 0;
  while (pos < setting.size()) {
    size_t end = setting.find(';', pos);
    if (end == std::string::npos) end = setting.size();
    const std::string item = setting.substr(pos, end - pos);
    pos = end + 1;
    if (item.size() < 3 || item[1] != '=') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (letter < 'A' || letter > 'Z' || DriveOf(letter) != nullptr) continue;
    AddDrive(letter, item.substr(2));
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

DosFileSystemImpl::~DosFileSystemImpl() {
  for (const Drive& d : drives) close(d.fd);
  for (const OpenFile& f : files) {
    if (f.fd >= 0) close(f.fd);
  }
}

// Maps a letter to a host directory when that directory can be read.
void DosFileSystemImpl::AddDrive(char letter, const std::string& hostDir) {
  char real[PATH_MAX];
  if (hostDir.empty() || realpath(hostDir.c_str(), real) == nullptr) return;
  const int fd = open(real, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return;
  if (fstat(fd, &st) != 0 || access(real, R_OK | X_OK) != 0) {
    close(fd);
    return;
  }
  Drive d;
  d.letter = letter;
  d.root = real;
  d.fd = fd;
  d.dev = st.st_dev;
  drives.push_back(std::move(d));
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

// Opens the directory named by the first count components, one component at
// a time from the drive's root, never following a symbolic link and never
// entering a directory of another file system.
uint16_t DosFileSystemImpl::Walk(const Drive& drive, const std::vector<std::string>& parts,
                                 size_t count, DirAt& at) {
  at.fd = Fd(openat(drive.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (at.fd.Get() < 0 || fstat(at.fd.Get(), &st) != 0) return DosErrorOf(errno, 3);
  at.dev = st.st_dev, at.ino = st.st_ino, at.foreign = false, at.hostPath = drive.root;
  for (size_t i = 0; i < count; ++i) {
    std::string host;
    if (at.foreign) return doserr::PathNotFound;
    const uint16_t err = Lookup(at, parts[i], host);
    if (err != 0) return err == doserr::FileNotFound ? doserr::PathNotFound : err;
    Fd next(openat(at.fd.Get(), host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.Get() < 0 || fstat(next.Get(), &st) != 0) return DosErrorOf(errno, 3);
    at.fd = std::move(next);
    at.dev = st.st_dev, at.ino = st.st_ino, at.foreign = st.st_dev != drive.dev;
    at.hostPath = JoinHost(at.hostPath, host);
  }
  return doserr::Ok;
}

NameMap& DosFileSystemImpl::MapOf(const DirAt& at) {
  auto& slot = maps_[{at.dev, at.ino}];
  if (!slot) slot = std::make_unique<NameMap>();
  return *slot;
}

std::shared_ptr<Listing> DosFileSystemImpl::Cached(const DirAt& at) {
  for (size_t i = 0; i < recent_.size(); ++i) {
    if (recent_[i]->dev == at.dev && recent_[i]->ino == at.ino) {
      std::rotate(recent_.begin(), recent_.begin() + i, recent_.begin() + i + 1);
      return recent_[0];
    }
  }
  return nullptr;
}

// Keeps a listing among the recent ones, newest first, within the limits.
void DosFileSystemImpl::Remember(const std::shared_ptr<Listing>& listing) {
  std::erase_if(recent_, [&](const std::shared_ptr<Listing>& l) {
    return l->dev == listing->dev && l->ino == listing->ino;
  });
  recent_.insert(recent_.begin(), listing);
  size_t bytes = 0;
  for (size_t i = 0; i < recent_.size(); ++i) {
    bytes += recent_[i]->bytes;
    if (i > 0 && (i >= kRecentListings || bytes > kRecentBytes)) {
      recent_.resize(i);
      break;
    }
  }
}

// Reads the directory afresh (with every entry's lstat when statAll is set)
// and names its entries; a directory of another file system shows no
// entries.  Null with err set when it cannot be read.
std::shared_ptr<Listing> DosFileSystemImpl::Fresh(const DirAt& at, int& err, bool statAll) {
  auto listing = std::make_shared<Listing>();
  listing->dev = at.dev, listing->ino = at.ino;
  if (!at.foreign) {
    err = ReadListing(at.fd.Get(), *listing, statAll, &helper_);
    if (err != 0) return nullptr;
    AssignNames(*listing, MapOf(at), at.fd.Get());
  }
  Remember(listing);
  return listing;
}

// The host name behind a DOS name in the directory: 0, 2 when none, 5 when
// the directory cannot be read.
uint16_t DosFileSystemImpl::Lookup(DirAt& at, std::string_view dosName, std::string& host) {
  Fcb name;
  if (!dosname::ParseDosName(dosName, name)) return doserr::FileNotFound;
  const NameMap& map = MapOf(at);
  auto find = [&](Listing& l) {
    uint64_t hash;
    const int64_t i = map.HashOf(name, hash) ? l.FindHash(hash) : -1;
    if (i >= 0) host = l.items[i].name;
    return i >= 0;
  };
  std::shared_ptr<Listing> listing = Cached(at);
  if (listing && find(*listing)) return doserr::Ok;
  int err = 0;
  listing = Fresh(at, err);
  if (!listing) return DosErrorOf(err, doserr::PathNotFound);
  return find(*listing) ? doserr::Ok : doserr::FileNotFound;
}

// Resolves a path of at least one component to its parent directory, the
// host name of its last component and that entry's lstat.
uint16_t DosFileSystemImpl::ResolveEntry(const Drive& drive, const std::vector<std::string>& parts,
                                         DirAt& at, std::string& host, struct stat& st) {
  uint16_t err = Walk(drive, parts, parts.size() - 1, at);
  if (err == 0 && at.foreign) err = doserr::FileNotFound;
  if (err == 0) err = Lookup(at, parts.back(), host);
  if (err != 0) return err;
  if (fstatat(at.fd.Get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosErrorOf(errno, 2);
  return doserr::Ok;
}

std::string DosFileSystemImpl::HostPathOf(std::string_view path) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return {};
  if (parts.empty()) return drive->root;
  DirAt at;
  std::string host;
  struct stat st;
  if (ResolveEntry(*drive, parts, at, host, st) != 0) return {};
  return JoinHost(at.hostPath, host);
}

// Resolves a DOS path to an existing entry other than a drive's root: its
// directory, host name and lstat.  3 for a bad path, 5 for a root.
uint16_t DosFileSystemImpl::ResolvePath(std::string_view path, DirAt& at, std::string& host,
                                        struct stat& st) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return doserr::PathNotFound;
  if (parts.empty()) return doserr::AccessDenied;
  return ResolveEntry(*drive, parts, at, host, st);
}

uint16_t DosFileSystemImpl::ProgramHostPath(std::string_view path, std::string& hostPath) {
  DirAt at;
  std::string host;
  struct stat st;
  if (const uint16_t err = ResolvePath(path, at, host, st)) return err;
  if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return doserr::AccessDenied;
  if (faccessat(at.fd.Get(), host.c_str(), X_OK, AT_EACCESS) != 0) return doserr::AccessDenied;
  hostPath = JoinHost(at.hostPath, host);
  return doserr::Ok;
}

// The DOS name of an existing host entry of the directory, naming the
// directory's entries first if it has not been read yet.
bool DosFileSystemImpl::DosNameOfHost(const DirAt& at, const std::string& host, Fcb& name) {
  const uint64_t hash = dosname::HashName(host);
  const Fcb* known = MapOf(at).NameOf(hash);
  int err = 0;
  if (known == nullptr && Fresh(at, err) != nullptr) known = MapOf(at).NameOf(hash);
  if (known == nullptr) return false;
  name = *known;
  return true;
}

// Follows host components from a drive's root and spells them in DOS.
// A last component that is not a directory fails when dirOnly is set.
bool DosFileSystemImpl::HostToDos(const Drive& drive, const std::vector<std::string>& comps,
                                  size_t from, bool dirOnly, std::string& out) {
  DirAt at;
  if (Walk(drive, {}, 0, at) != 0) return false;
  out = std::string(1, drive.letter) + ":\\";
  for (size_t i = from; i < comps.size(); ++i) {
    Fcb name;
    struct stat st;
    if (at.foreign || !DosNameOfHost(at, comps[i], name)) return false;
    if (fstatat(at.fd.Get(), comps[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    out += (i > from ? "\\" : "") + dosname::FcbToName(name);
    if (i + 1 == comps.size() && !S_ISDIR(st.st_mode)) return !dirOnly;
    Fd next(openat(at.fd.Get(), comps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.Get() < 0 || fstat(next.Get(), &st) != 0) return false;
    at.fd = std::move(next);
    at.dev = st.st_dev, at.ino = st.st_ino, at.foreign = st.st_dev != drive.dev;
  }
  return !at.foreign;
}

std::string DosFileSystemImpl::DosPathOfHost(const std::string& hostPath, bool dirOnly) {
  std::vector<std::string> comps;
  if (!HostComponents(hostPath, comps)) return {};
  std::vector<std::pair<size_t, const Drive*>> candidates;  // root depth, drive
  for (const Drive& d : drives) {
    std::vector<std::string> root;
    HostComponents(d.root, root);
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
