// Drives: a host directory held open as a drive's root, and the
// identities that keep the services inside it.
#include "platform/core/dos_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/dos.h"
#include "platform/core/dos_impl.h"

namespace pc {

namespace {

// Opens an absolute host path one component at a time, following links as
// the user's own path does, so that a path longer than the kernel takes
// in one piece still opens.  -1 with errno set when it cannot.
int OpenLongPath(const std::string& path) {
  std::vector<std::string> comps;
  if (!HostComponents(path, comps)) {
    errno = ENOENT;
    return -1;
  }
  Fd at(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& c : comps) {
    if (at.Get() < 0) break;
    at = Fd(openat(at.Get(), c.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return at.Release();
}

}  // namespace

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

bool IdOf(int fd, const char* name, HostId& id) {
  struct statx sx;
  const int flags = AT_SYMLINK_NOFOLLOW | (*name == 0 ? AT_EMPTY_PATH : 0);
  if (statx(fd, name, flags, STATX_TYPE | STATX_INO | STATX_NLINK | STATX_MNT_ID, &sx) != 0)
    return false;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.mnt = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
  id.ino = sx.stx_ino;
  id.mode = sx.stx_mode;
  id.nlink = sx.stx_nlink;
  return true;
}

bool OtherMount(const HostId& a, const HostId& b) {
  if (a.dev != b.dev) return true;
  return a.mnt != 0 && b.mnt != 0 && a.mnt != b.mnt;
}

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

bool OpenDrive(char letter, const std::string& hostDir, bool keepUnreadable, Drive& d) {
  d.letter = letter;
  char real[PATH_MAX];
  if (hostDir.empty()) {
    d.fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (getcwd(real, sizeof real) != nullptr) d.root = real;
  } else if (realpath(hostDir.c_str(), real) != nullptr) {
    d.root = real;
    d.fd = open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } else if (errno == ENAMETOOLONG) {
    d.root = hostDir;
    d.fd = OpenLongPath(hostDir);
  }
  if (d.fd < 0) return false;
  const int probe = openat(d.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!IdOf(d.fd, "", d.id) || (probe < 0 && !keepUnreadable)) {
    if (probe >= 0) close(probe);
    close(d.fd);
    d.fd = -1;
    return false;
  }
  if (probe >= 0) close(probe);
  return true;
}

uint16_t OpenRoot(const Drive& drive, DirAt& at) {
  at.fd = Fd(openat(drive.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  HostId id;
  if (at.fd.Get() < 0 || !IdOf(at.fd.Get(), "", id))
    return DosErrorOf(errno, doserr::PathNotFound);
  if (id.nlink == 0) return doserr::PathNotFound;  // removed while we held it
  at.dev = id.dev, at.ino = id.ino, at.foreign = false;
  return doserr::Ok;
}

}  // namespace pc
