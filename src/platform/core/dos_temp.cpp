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
  EntryInfo named;
  uint64_t dev = 0, ino = 0;
  if (ResolvePath(path, at, host, named) != 0 || file.Vol().FileId(file.file.Id(), dev, ino) != 0 ||
      named.dev != dev || named.ino != ino)
    return doserr::AccessDenied;
  return doserr::Ok;
}

// The lock comes first and the name is checked under it: a program that
// still held the file may have moved it to its final name just before.
uint16_t DosFileSystemImpl::HoldTemporary(std::string_view path, uint16_t handle) {
  OpenFile* f = files.Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  if (f->Held()) return doserr::Ok;
  const int lock = f->Vol().Lock(f->file.Id());
  if (lock == EWOULDBLOCK) return doserr::LockViolation;
  const bool locked = lock == 0;  // else a file system without locks
  DirAt* at = nullptr;
  std::string host;
  if (const uint16_t err = NamesFile(path, *f, at, host)) return err;
  DirAt dir;
  uint64_t dev = 0, ino = 0;
  int err = at->Vol().Dup(*at, dir);
  if (err == 0) err = f->Vol().FileId(f->file.Id(), dev, ino);
  if (err != 0) return DosErrorOf(err, doserr::AccessDenied);
  files.Hold(*f, std::move(dir), host, dev, ino);
  return locked ? doserr::Ok : doserr::InvalidFunction;
}

uint16_t DosFileSystemImpl::DropTemporary(uint16_t handle) { return files.Close(handle, true); }

}  // namespace pc
