// What lies under a drive letter: a volume, a tree of directories and
// files that the DOS services name, list and open.  The host directory is
// one kind (hostvolume.h); a volume that cannot be written to gives up the
// writing operations by keeping their defaults.
//
// Every operation gives 0 or an errno value (ENOENT for a name that is not
// there, EROFS for a write to a volume that takes none); the services turn
// those into DOS errors.  Names are host names of one directory, never
// paths, and no operation follows a link or crosses into another mount.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/core/dos.h"
#include "platform/core/dos_helper.h"
#include "platform/core/dos_names.h"

namespace pc {

class Volume;
struct Listing;

// A directory or file a volume holds open for the services, in the
// volume's own terms (a descriptor on the host); given back when it goes.
class VolumeRef {
 public:
  VolumeRef() = default;
  VolumeRef(Volume* volume, int64_t id) : volume_(volume), id_(id) {}
  VolumeRef(VolumeRef&& o) noexcept : volume_(o.volume_), id_(o.Release()) {}
  VolumeRef& operator=(VolumeRef&& o) noexcept;
  ~VolumeRef();
  explicit operator bool() const { return id_ >= 0; }
  Volume* Of() const { return volume_; }
  int64_t Id() const { return id_; }
  int64_t Release() {
    const int64_t id = id_;
    id_ = -1;
    return id;
  }
  // Lets go of what it holds, still knowing its volume.
  void Reset();

 private:
  Volume* volume_ = nullptr;
  int64_t id_ = -1;
};

// A directory reached from a volume's root.  dev and ino are its identity:
// the names the services give its entries are kept under it for the run,
// so a volume gives identities that no other volume gives.  A directory
// the services keep but do not use for now may have let go of its ref.
struct DirAt {
  VolumeRef ref;
  uint64_t dev = 0, ino = 0;
  bool foreign = false;  // in another mount than the volume's root: shows no entries
  Volume& Vol() const { return *ref.Of(); }
};

// One entry of a directory as Volume::Stat tells it.
struct EntryInfo {
  uint64_t dev = 0, ino = 0;
  uint32_t mode = 0, nlink = 0;  // st_mode bits
  int64_t size = 0;               // apparent size
  bool foreign = false;           // a mount point of another file system
};

class Volume {
 public:
  virtual ~Volume() = default;

  // ---- Directories: what a read-only volume must give ----
  // The host path of the root (for messages and the viewer); empty when it
  // is not known.
  virtual const std::string& RootPath() const = 0;
  // Opens the root; ENOENT when it is gone.
  virtual int OpenRoot(DirAt& out) = 0;
  // Opens the subdirectory name of dir (never through a link); ENOTDIR
  // when name is not a directory.
  virtual int OpenSub(const DirAt& dir, const char* name, DirAt& out) = 0;
  // Opens the directory above dir (dir is not the root).
  virtual int OpenParent(const DirAt& dir, DirAt& out) = 0;
  // The entry name of dir (the empty name: dir itself), never following
  // a link.
  virtual int Stat(const DirAt& dir, const char* name, EntryInfo& out) = 0;
  // Reads every entry of dir but "." and ".." into out in one call, sorted
  // by host name with the names hashed (see FinishListing), with the stats
  // of every entry when statAll is set.  helper may share the work.
  virtual int List(const DirAt& dir, Listing& out, bool statAll,
                   const dosname::NameHasher& hasher, HelperThread* helper) = 0;
  // Disk size and free space, in bytes.
  virtual int Space(int64_t& total, int64_t& free) = 0;
  // Lets go of a directory or file ref (see VolumeRef).
  virtual void Close(int64_t /*id*/) {}

  // ---- Files and changes: a read-only volume keeps these ----
  // Opens the regular file name of dir; trunc empties it.
  virtual int OpenFile(const DirAt& /*dir*/, const char* /*name*/, OpenMode mode, bool trunc,
                       VolumeRef& /*out*/) {
    return mode == OpenMode::Read && !trunc ? ENOENT : EROFS;
  }
  // Makes a new file name in dir, never over an existing entry (EEXIST).
  virtual int CreateFile(const DirAt& /*dir*/, const char* /*name*/, VolumeRef& /*out*/) {
    return EROFS;
  }
  virtual int Remove(const DirAt& /*dir*/, const char* /*name*/) { return EROFS; }
  // Renames within the volume; without replace never over an existing
  // entry (EEXIST).
  virtual int Rename(const DirAt& /*fromDir*/, const char* /*from*/, const DirAt& /*toDir*/,
                     const char* /*to*/, bool /*replace*/) {
    return EROFS;
  }
  // 0 when the entry (info from Stat) may be run as a program.
  virtual int MayRun(const DirAt& /*dir*/, const char* /*name*/, const EntryInfo& /*info*/) {
    return ENOENT;
  }
  // A second ref on the same directory.
  virtual int Dup(const DirAt& /*dir*/, DirAt& /*out*/) { return EBADF; }

  // ---- Open files (refs given by OpenFile and CreateFile) ----
  virtual int Read(int64_t /*file*/, void* /*buf*/, uint32_t /*count*/, uint32_t& /*done*/) {
    return EBADF;
  }
  // Writes as much as fits; count 0 cuts the file at the position.
  virtual int Write(int64_t /*file*/, const void* /*buf*/, uint32_t /*count*/, uint32_t& /*done*/) {
    return EBADF;
  }
  virtual int Seek(int64_t /*file*/, int64_t /*offset*/, SeekFrom /*from*/, int64_t& /*pos*/) {
    return EBADF;
  }
  virtual int Sync(int64_t /*file*/) { return EBADF; }
  // Closes a file and gives the error of closing it.
  virtual int CloseFile(int64_t /*file*/) { return EBADF; }
  // The identity of an open file.
  virtual int FileId(int64_t /*file*/, uint64_t& /*dev*/, uint64_t& /*ino*/) { return EBADF; }
  // Locks an open file for as long as it is open: EWOULDBLOCK when another
  // holds it, ENOLCK when the volume cannot lock.
  virtual int Lock(int64_t /*file*/) { return ENOLCK; }
  // Removes name of dir only while it still is the file dev/ino: -1 when it
  // means another file or nothing now.
  virtual int RemoveIfSame(const DirAt& /*dir*/, const char* /*name*/, uint64_t /*dev*/,
                           uint64_t /*ino*/) {
    return -1;
  }
  // Names the file to remove should the program end (see ending.h), or
  // (name null) lets go of it.
  virtual void RemoveAtEnding(const DirAt& /*dir*/, const char* /*name*/, uint64_t /*dev*/,
                              uint64_t /*ino*/) {}
};

inline VolumeRef& VolumeRef::operator=(VolumeRef&& o) noexcept {
  if (this != &o) {
    if (id_ >= 0) volume_->Close(id_);
    volume_ = o.volume_;
    id_ = o.Release();
  }
  return *this;
}

inline void VolumeRef::Reset() {
  if (id_ >= 0) volume_->Close(Release());
}

inline VolumeRef::~VolumeRef() {
  if (id_ >= 0) volume_->Close(id_);
}

}  // namespace pc
