// Drives by letter, resolving DOS paths through the walk, and the host/DOS
// path translations.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/core/dos_impl.h"
#include "platform/core/hostvolume.h"

namespace pc {

using dosname::Fcb;

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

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
  AddHostDrive('C', startDir, true);
  AddHostDrive('Z', "/", false);
  size_t pos = 0;
  while (pos < setting.size()) {
    size_t end = setting.find(';', pos);
    if (end == std::string::npos) end = setting.size();
    const std::string item = setting.substr(pos, end - pos);
    pos = end + 1;
    if (item.size() < 3 || item[1] != '=') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (letter < 'A' || letter > 'Z' || DriveOf(letter) != nullptr) continue;
    AddHostDrive(letter, item.substr(2), false);
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

DosFileSystemImpl::~DosFileSystemImpl() = default;

void DosFileSystemImpl::AddHostDrive(char letter, const std::string& hostDir, bool keepUnreadable) {
  if (auto volume = HostVolume::Map(hostDir, keepUnreadable))
    drives.push_back(Drive{letter, std::move(volume), {}});
}

// A drive of that letter goes, with its current directory; its volume is
// kept, as the walk or an open file may still refer to it.
void DosFileSystemImpl::Mount(char letter, std::unique_ptr<Volume> volume) {
  Drive* old = DriveOf(letter);
  if (old != nullptr) {
    if (walk.DriveLetter() == old->letter) walk.Forget();
    retired.push_back(std::move(old->volume));
    old->volume = std::move(volume);
    old->cwd.clear();
    return;
  }
  drives.push_back(Drive{letter, std::move(volume), {}});
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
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
// host name of its last component and what Stat tells of that entry.
// An entry that is itself a mount point (a file bound over another) is
// not the drive's: 5.
uint16_t DosFileSystemImpl::ResolveEntry(const Drive& drive, const std::vector<std::string>& parts,
                                         DirAt*& at, std::string& host, EntryInfo& info) {
  uint16_t err = walk.Walk(drive, parts, parts.size() - 1, at);
  if (err == 0 && at->foreign) err = doserr::FileNotFound;
  if (err == 0) err = walk.Lookup(*at, parts.back(), host);
  if (err != 0) return err;
  if (const int e = drive.volume->Stat(*at, host.c_str(), info))
    return DosErrorOf(e, doserr::FileNotFound);
  if (info.foreign) return doserr::AccessDenied;
  return doserr::Ok;
}

std::string DosFileSystemImpl::HostPathOf(std::string_view path) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return {};
  if (parts.empty()) return drive->volume->RootPath();
  DirAt* at = nullptr;
  std::string host;
  EntryInfo info;
  if (ResolveEntry(*drive, parts, at, host, info) != 0) return {};
  const std::string dir = HostDirOf(*at);
  return dir.empty() ? dir : JoinHost(dir, host);
}

// The host path of a directory of the walk, empty when the root's host
// path is not known.
std::string DosFileSystemImpl::HostDirOf(const DirAt& at) const {
  std::vector<std::string> names;
  const std::string& root = at.Vol().RootPath();
  if (root.empty() || !walk.HostNamesTo(at, names)) return {};
  std::string path = root;
  for (const std::string& name : names) path = JoinHost(path, name);
  return path;
}

uint16_t DosFileSystemImpl::RelativeHostPath(std::string_view path,
                                             std::vector<std::string>& names) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return doserr::PathNotFound;
  DirAt* at = nullptr;
  if (const uint16_t err = walk.Walk(*drive, parts, parts.size(), at)) return err;
  return walk.HostNamesTo(*at, names) ? doserr::Ok : doserr::PathNotFound;
}

// Resolves a DOS path to an existing entry other than a drive's root: its
// directory, host name and what Stat tells of it.  3 for a bad path, 5 for
// a root.
uint16_t DosFileSystemImpl::ResolvePath(std::string_view path, DirAt*& at, std::string& host,
                                        EntryInfo& info) {
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (Parse(path, drive, parts) != 0) return doserr::PathNotFound;
  if (parts.empty()) return doserr::AccessDenied;
  return ResolveEntry(*drive, parts, at, host, info);
}

// A volume that runs no programs (a scan read from a file) has none: 2.
uint16_t DosFileSystemImpl::ProgramHostPath(std::string_view path, std::string& hostPath) {
  DirAt* at = nullptr;
  std::string host;
  EntryInfo info;
  if (const uint16_t err = ResolvePath(path, at, host, info)) return err;
  if (const int err = at->Vol().MayRun(*at, host.c_str(), info))
    return err == ENOENT ? doserr::FileNotFound : doserr::AccessDenied;
  const std::string dir = HostDirOf(*at);
  if (dir.empty()) return doserr::PathNotFound;  // a drive whose host path is unknown
  hostPath = JoinHost(dir, host);
  return doserr::Ok;
}

// Follows host components from a drive's root and spells them in DOS.
// A last component that is not a directory fails when dirOnly is set.
bool DosFileSystemImpl::HostToDos(const Drive& drive, const std::vector<std::string>& comps,
                                  size_t from, bool dirOnly, std::string& out) {
  Volume& volume = *drive.volume;
  DirAt at;
  if (volume.OpenRoot(at) != 0) return false;
  out = std::string(1, drive.letter) + ":\\";
  for (size_t i = from; i < comps.size(); ++i) {
    Fcb name;
    EntryInfo info;
    if (at.foreign || !listings.DosNameOfHost(at, comps[i], name)) return false;
    if (volume.Stat(at, comps[i].c_str(), info) != 0) return false;
    out += (i > from ? "\\" : "") + dosname::FcbToName(name);
    if (i + 1 == comps.size() && !S_ISDIR(info.mode)) return !dirOnly;
    DirAt next;
    if (volume.OpenSub(at, comps[i].c_str(), next) != 0) return false;
    at = std::move(next);
  }
  return !at.foreign;
}

std::string DosFileSystemImpl::DosPathOfHost(const std::string& hostPath, bool dirOnly) {
  std::vector<std::string> comps;
  if (!HostComponents(hostPath, comps)) return {};
  std::vector<std::pair<size_t, const Drive*>> candidates;  // root depth, drive
  for (const Drive& d : drives) {
    std::vector<std::string> root;
    if (!HostComponents(d.volume->RootPath(), root)) continue;  // its host path is unknown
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
