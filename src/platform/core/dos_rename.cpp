// Renaming a file within its drive, and writing a buffer whole: what a
// program needs to put a finished file in place of an old one.
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/dos.h"
#include "platform/core/dos_impl.h"

namespace pc {

namespace {

// Only a writable regular file may be renamed or replaced.
bool Renamable(const EntryInfo& info) {
  return S_ISREG(info.mode) && (info.mode & S_IWUSR) != 0;
}

}  // namespace

// Resolves both names, then renames on the host: over the file the new DOS
// name already means (with replace), or to the new name as spelled.
uint16_t DosFileSystemImpl::Rename(std::string_view from, std::string_view to, bool replace) {
  DirAt* fromAt = nullptr;
  std::string fromHost;
  EntryInfo info;
  if (const uint16_t err = ResolvePath(from, fromAt, fromHost, info)) return err;
  if (!Renamable(info)) return doserr::AccessDenied;
  // The walk to the new name may reuse the kept walk, so the old name's
  // directory is held by a ref of its own.
  Volume& volume = fromAt->Vol();
  DirAt fromDir;
  if (const int err = volume.Dup(*fromAt, fromDir)) return DosErrorOf(err, doserr::AccessDenied);
  Drive* fromDrive = nullptr;
  std::vector<std::string> fromParts;
  Parse(from, fromDrive, fromParts);
  NewName target;
  if (const uint16_t err = PlaceNewName(to, target)) return err;
  if (target.drive != fromDrive) return doserr::NotSameDevice;
  const bool exists = target.found == doserr::Ok;
  if (exists) {
    if (!replace) return doserr::AccessDenied;
    if (const int err = volume.Stat(*target.at, target.host.c_str(), info))
      return DosErrorOf(err, doserr::FileNotFound);
    if (!Renamable(info)) return doserr::AccessDenied;
  }
  // A new name is made with its spelling, never over a host file that the
  // map knows by another DOS name.
  const std::string& host = exists ? target.host : target.spelled;
  if (const int err = volume.Rename(fromDir, fromHost.c_str(), *target.at, host.c_str(), exists))
    return err == EEXIST ? doserr::AccessDenied : DosErrorOf(err, doserr::FileNotFound);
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
