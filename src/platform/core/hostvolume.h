// A host directory as a volume: its root held open for the run, the
// directories below it reached by descriptors relative to it, never through
// a link and never into another mount.  The only part of the DOS services
// that calls the host's file system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/volume.h"

namespace pc {

// Where a directory or file lives: its file system, its mount (0 when the
// kernel does not tell) and its inode.
struct HostId {
  uint64_t dev = 0, mnt = 0, ino = 0;
  uint32_t mode = 0, nlink = 0;
  int64_t size = 0;
};

// The identity of what fd is open at, or of the entry name in the directory
// open at fd (never following a link); false when it cannot be read.
bool IdOf(int fd, const char* name, HostId& id);

// True when the two lie in different mounts: by mount identity where the
// kernel gives it (so a bind mount counts), else by device.
bool OtherMount(const HostId& a, const HostId& b);

class HostVolume final : public Volume {
 public:
  // Maps a host directory, held open for the run.  An empty hostDir is the
  // process's current directory, reached through "." so that a deleted one
  // or one with a very long path still is the drive.  With keepUnreadable a
  // directory that cannot be read is a volume all the same (its listings
  // then fail); else null.
  static std::unique_ptr<HostVolume> Map(const std::string& hostDir, bool keepUnreadable);
  ~HostVolume() override;

  const std::string& RootPath() const override { return root_; }
  int OpenRoot(DirAt& out) override;
  int OpenSub(const DirAt& dir, const char* name, DirAt& out) override;
  int OpenParent(const DirAt& dir, DirAt& out) override;
  int Stat(const DirAt& dir, const char* name, EntryInfo& out) override;
  int List(const DirAt& dir, Listing& out, bool statAll, const dosname::NameHasher& hasher,
           HelperThread* helper) override;
  int Space(int64_t& total, int64_t& free) override;
  void Close(int64_t id) override;

  int OpenFile(const DirAt& dir, const char* name, OpenMode mode, bool trunc,
               VolumeRef& out) override;
  int CreateFile(const DirAt& dir, const char* name, VolumeRef& out) override;
  int Remove(const DirAt& dir, const char* name) override;
  int Rename(const DirAt& fromDir, const char* from, const DirAt& toDir, const char* to,
             bool replace) override;
  int MayRun(const DirAt& dir, const char* name, const EntryInfo& info) override;
  int Dup(const DirAt& dir, DirAt& out) override;

  int Read(int64_t file, void* buf, uint32_t count, uint32_t& done) override;
  int Write(int64_t file, const void* buf, uint32_t count, uint32_t& done) override;
  int Seek(int64_t file, int64_t offset, SeekFrom from, int64_t& pos) override;
  int Sync(int64_t file) override;
  int CloseFile(int64_t file) override;
  int FileId(int64_t file, uint64_t& dev, uint64_t& ino) override;
  int Lock(int64_t file) override;
  int RemoveIfSame(const DirAt& dir, const char* name, uint64_t dev, uint64_t ino) override;
  void RemoveAtEnding(const DirAt& dir, const char* name, uint64_t dev, uint64_t ino) override;

 private:
  HostVolume() = default;
  int Opened(int fd, DirAt& out);

  std::string root_;  // host path of the root (as given when too long to resolve)
  int fd_ = -1;       // the root, open for the run
  HostId id_;         // the root's identity
};

}  // namespace pc
