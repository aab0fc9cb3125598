// Drives by letter, resolving DOS paths through the walk, and the host/DOS
// path translations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/core/dos_impl.h"

namespace pc {

using dosname::Fcb;

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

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
    const std::string_view part = dosname::TrimBlanks(path.substr(pos, end - pos));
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

// Resolves a path of at least one component to its parent directory, the
// host name of its last component and that entry's lstat.
// An entry that is itself a mount point (a file bound over another) is
// not the drive's: 5.
uint16_t DosFileSystemImpl::ResolveEntry(const Drive& drive, const std::vector<std::string>& parts,
                                         DirAt*& at, std::string& host, struct stat& st) {
  uint16_t err = walk.Walk(drive, parts, parts.size() - 1, at);
  if (err == 0 && at->foreign) err = doserr::FileNotFound;
  if (err == 0) err = walk.Lookup(*at, parts.back(), host);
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

// Resolves a DOS path to an existing entry other than a drive's root: its
// directory, host name and lstat.  3 for a bad path, 5 for a root.
// The host path of a directory of the walk, empty when the root's host
// path is not known.
std::string DosFileSystemImpl::HostDirOf(const DirAt& at) const {
  const Drive* drive = nullptr;
  for (const Drive& d : drives) drive = d.letter == walk.DriveLetter() ? &d : drive;
  if (drive == nullptr || drive->root.empty()) return {};
  return walk.HostDirOf(at, drive->root);
}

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
