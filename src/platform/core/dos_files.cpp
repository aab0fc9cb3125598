// The open-file table: handles 5 and up, and the temporary files held
// until they are dropped or the program ends.
#include "platform/core/dos_files.h"

#include <cerrno>

#include "platform/core/dos_impl.h"

namespace pc {

namespace {

constexpr size_t kMaxFiles = 32;
constexpr uint16_t kFirstHandle = 5;  // 0-4 are the standard handles

}  // namespace

OpenFiles::~OpenFiles() {
  for (OpenFile& f : files_) {
    if (!f.file) continue;
    // A temporary file still held: the program ends without it.
    if (f.Held()) f.Vol().RemoveIfSame(f.heldDir, f.heldName.c_str(), f.dev, f.ino);
    LetGo(f);
    f.Vol().CloseFile(f.file.Release());
  }
}

OpenFile* OpenFiles::Of(uint16_t handle) {
  if (handle < kFirstHandle || static_cast<size_t>(handle - kFirstHandle) >= files_.size())
    return nullptr;
  OpenFile& f = files_[handle - kFirstHandle];
  return f.file ? &f : nullptr;
}

uint16_t OpenFiles::Add(VolumeRef file, OpenMode mode, uint16_t& handle) {
  size_t i = 0;
  while (i < files_.size() && files_[i].file) ++i;
  if (i == kMaxFiles) {
    file.Of()->CloseFile(file.Release());
    return doserr::TooManyOpenFiles;
  }
  if (i == files_.size()) files_.emplace_back();
  files_[i] = OpenFile{};
  files_[i].file = std::move(file);
  files_[i].mode = mode;
  handle = static_cast<uint16_t>(kFirstHandle + i);
  return doserr::Ok;
}

void OpenFiles::Hold(OpenFile& file, DirAt dir, const std::string& host, uint64_t dev,
                     uint64_t ino) {
  file.heldDir = std::move(dir);
  file.heldName = host;
  file.dev = dev;
  file.ino = ino;
  file.Vol().RemoveAtEnding(file.heldDir, host.c_str(), dev, ino);
}

// Its lock goes with the file.
void OpenFiles::LetGo(OpenFile& file) {
  if (!file.Held()) return;
  file.Vol().RemoveAtEnding(file.heldDir, nullptr, 0, 0);
  file.heldDir = DirAt();
  file.heldName.clear();
}

// Dropping reports only a failed removal; closing, a failed close.
uint16_t OpenFiles::Close(uint16_t handle, bool drop) {
  OpenFile* f = Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  int removeErr = 0;
  if (drop && f->Held())
    removeErr = f->Vol().RemoveIfSame(f->heldDir, f->heldName.c_str(), f->dev, f->ino);
  LetGo(*f);
  const int closeErr = f->Vol().CloseFile(f->file.Release());
  if (drop) return removeErr > 0 ? DosErrorOf(removeErr, doserr::AccessDenied) : doserr::Ok;
  return closeErr == 0 ? doserr::Ok : DosErrorOf(closeErr, doserr::AccessDenied);
}

}  // namespace pc
