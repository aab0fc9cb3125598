// Temporary files that several programs make in one directory: a new file
// made only under a free name, a lock that tells a live temporary file from
// the leftover of a program that was killed, and removal only of the file
// that is still this program's own.
//
// How programs share the names: each makes its file with CreateNew and
// holds it (the lock, then the check that the name still means it) before
// writing; a leftover is taken over the same way, so only the holder of the
// lock ever writes, renames or removes a temporary file, and a file whose
// name was moved on before the lock was won is let go untouched.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/dos.h"
#include "platform/core/dos_impl.h"

namespace pc {

uint16_t DosFileSystemImpl::CreateNew(std::string_view path, uint16_t& handle) {
  NewName target;
  if (const uint16_t err = PlaceNewName(path, target)) return err;
  if (target.found == doserr::Ok) return doserr::FileExists;
  return CreateAt(target, handle);
}

// Whether path names the file open as file: 0 with its directory and host
// name, else 5.
uint16_t DosFileSystemImpl::NamesFile(std::string_view path, const OpenFile& file, DirAt*& at,
                                      std::string& host) {
  struct stat named, own;
  if (ResolvePath(path, at, host, named) != 0 || fstat(file.fd, &own) != 0 ||
      named.st_dev != own.st_dev || named.st_ino != own.st_ino)
    return doserr::AccessDenied;
  return doserr::Ok;
}

// The lock comes first and the name is checked under it: a program that
// still held the file may have moved it to its final name just before.
uint16_t DosFileSystemImpl::HoldTemporary(std::string_view path, uint16_t handle) {
  OpenFile* f = files.Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  if (f->heldDir >= 0) return doserr::Ok;
  bool locked = true;
  if (flock(f->fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return doserr::LockViolation;
    locked = false;  // a file system without locks
  }
  DirAt* at = nullptr;
  std::string host;
  if (const uint16_t err = NamesFile(path, *f, at, host)) return err;
  struct stat st;
  const int dir = fcntl(at->fd.Get(), F_DUPFD_CLOEXEC, 0);
  if (dir < 0 || fstat(f->fd, &st) != 0) {
    const uint16_t err = DosErrorOf(errno, doserr::AccessDenied);
    if (dir >= 0) close(dir);
    return err;
  }
  files.Hold(*f, dir, host, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
  return locked ? doserr::Ok : doserr::InvalidFunction;
}

uint16_t DosFileSystemImpl::DropTemporary(uint16_t handle) { return files.Close(handle, true); }

}  // namespace pc
