// The open-file table: handles 5 and up, and the temporary files held
// until they are dropped or the program ends.
#include "platform/core/dos_files.h"

#include <unistd.h>

#include <cerrno>

#include "platform/core/dos_impl.h"
#include "platform/core/ending.h"

namespace pc {

namespace {

constexpr size_t kMaxFiles = 32;
constexpr uint16_t kFirstHandle = 5;  // 0-4 are the standard handles

}  // namespace

OpenFiles::~OpenFiles() {
  for (OpenFile& f : files_) {
    if (f.fd < 0) continue;
    // A temporary file still held: the program ends without it.
    if (f.heldDir >= 0) RemoveIfSameFile(f.heldDir, f.heldName.c_str(), f.dev, f.ino);
    LetGo(f);
    close(f.fd);
  }
}

OpenFile* OpenFiles::Of(uint16_t handle) {
  if (handle < kFirstHandle || static_cast<size_t>(handle - kFirstHandle) >= files_.size())
    return nullptr;
  OpenFile& f = files_[handle - kFirstHandle];
  return f.fd >= 0 ? &f : nullptr;
}

uint16_t OpenFiles::Add(int fd, OpenMode mode, uint16_t& handle) {
  size_t i = 0;
  while (i < files_.size() && files_[i].fd >= 0) ++i;
  if (i == kMaxFiles) {
    close(fd);
    return doserr::TooManyOpenFiles;
  }
  if (i == files_.size()) files_.emplace_back();
  files_[i] = OpenFile{};
  files_[i].fd = fd;
  files_[i].mode = mode;
  handle = static_cast<uint16_t>(kFirstHandle + i);
  return doserr::Ok;
}

void OpenFiles::Hold(OpenFile& file, int dir, const std::string& host, uint64_t dev,
                     uint64_t ino) {
  file.heldDir = dir;
  file.heldName = host;
  file.dev = dev;
  file.ino = ino;
  RemoveAtEnding(dir, host.c_str(), dev, ino);
}

// Its lock goes with its descriptor.
void OpenFiles::LetGo(OpenFile& file) {
  if (file.heldDir < 0) return;
  KeepAtEnding(file.heldDir);
  close(file.heldDir);
  file.heldDir = -1;
  file.heldName.clear();
}

// Dropping reports only a failed removal; closing, a failed close (an
// interrupted close has let go of the descriptor all the same).
uint16_t OpenFiles::Close(uint16_t handle, bool drop) {
  OpenFile* f = Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  int removeErr = 0;
  if (drop && f->heldDir >= 0)
    removeErr = RemoveIfSameFile(f->heldDir, f->heldName.c_str(), f->dev, f->ino);
  LetGo(*f);
  const int rc = close(f->fd);
  const int closeErr = errno;
  f->fd = -1;
  if (drop) return removeErr > 0 ? DosErrorOf(removeErr, doserr::AccessDenied) : doserr::Ok;
  return rc == 0 || closeErr == EINTR ? doserr::Ok : DosErrorOf(closeErr, doserr::AccessDenied);
}

}  // namespace pc
