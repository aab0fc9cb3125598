// Renaming a file within its drive, and writing a buffer whole: what a
// program needs to put a finished file in place of an old one.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/dos.h"
#include "platform/core/dos_impl.h"

namespace pc {

namespace {

// renameat2 with RENAME_NOREPLACE where it is wanted; the C library may
// not wrap it, so it goes through the system call.
int RenameAt(int fromDir, const char* from, int toDir, const char* to, bool replace) {
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

// Only a writable regular file may be renamed or replaced.
bool Renamable(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0;
}

}  // namespace

// Resolves both names, then renames on the host: over the file the new DOS
// name already means (with replace), or to the new name as spelled.
uint16_t DosFileSystemImpl::Rename(std::string_view from, std::string_view to, bool replace) {
  DirAt* fromAt = nullptr;
  std::string fromHost;
  struct stat st;
  if (const uint16_t err = ResolvePath(from, fromAt, fromHost, st)) return err;
  if (!Renamable(st)) return doserr::AccessDenied;
  // The walk to the new name may reuse the kept walk, so the old name's
  // directory is held by a descriptor of its own.
  const Fd fromDir(fcntl(fromAt->fd.Get(), F_DUPFD_CLOEXEC, 0));
  if (fromDir.Get() < 0) return DosErrorOf(errno, doserr::AccessDenied);
  Drive* fromDrive = nullptr;
  std::vector<std::string> fromParts;
  Parse(from, fromDrive, fromParts);
  NewName target;
  if (const uint16_t err = PlaceNewName(to, target)) return err;
  if (target.drive != fromDrive) return doserr::NotSameDevice;
  const bool exists = target.found == doserr::Ok;
  if (exists) {
    if (!replace) return doserr::AccessDenied;
    if (fstatat(target.at->fd.Get(), target.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return DosErrorOf(errno, doserr::FileNotFound);
    if (!Renamable(st)) return doserr::AccessDenied;
  }
  // A new name is made with its spelling, never over a host file that the
  // map knows by another DOS name.
  const std::string& host = exists ? target.host : target.spelled;
  if (RenameAt(fromDir.Get(), fromHost.c_str(), target.at->fd.Get(), host.c_str(), exists) != 0)
    return errno == EEXIST ? doserr::AccessDenied : DosErrorOf(errno, doserr::FileNotFound);
  if (!exists) GiveNewName(target);
  return doserr::Ok;
}

uint16_t WriteAll(DosFileSystem& dos, uint16_t handle, const void* buf, uint32_t count) {
  if (count == 0) return doserr::Ok;  // a write of nothing would truncate
  uint32_t done = 0;
  if (const uint16_t err = dos.Write(handle, buf, count, done)) return err;
  return done == count ? doserr::Ok : doserr::DiskFull;
}

}  // namespace pc
