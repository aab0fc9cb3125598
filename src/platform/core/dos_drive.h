// A drive as the DOS services reach it: its root directory on the host,
// held open for the run, and the directories below it as descriptors.
// Every other part of the services reaches the host directories through
// these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// An owned file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.Release()) {}
  Fd& operator=(Fd&& o) noexcept;
  ~Fd();
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Where a directory or file lives: its file system, its mount (0 when the
// kernel does not tell) and its inode.
struct HostId {
  uint64_t dev = 0, mnt = 0, ino = 0;
  uint32_t mode = 0, nlink = 0;
};

// The identity of what fd is open at, or of the entry name in the directory
// open at fd (never following a link); false when it cannot be read.
bool IdOf(int fd, const char* name, HostId& id);

// True when the two lie in different mounts: by mount identity where the
// kernel gives it (so a bind mount counts), else by device.
bool OtherMount(const HostId& a, const HostId& b);

// Splits an absolute host path into components, resolving "." and ".."
// lexically; false for a relative path.
bool HostComponents(const std::string& path, std::vector<std::string>& out);

struct Drive {
  char letter = 'C';
  std::string root;               // host path of the root (as given when too long to resolve)
  int fd = -1;                    // the root, open for the run
  HostId id;                      // the root's identity
  std::vector<std::string> cwd;   // current directory, DOS components
};

// A directory reached from a drive's root.  A step of the kept walk may
// have let go of its descriptor (fd -1), see DosFileSystemImpl::Walk.
struct DirAt {
  Fd fd;
  uint64_t dev = 0, ino = 0;
  bool foreign = false;  // in another mount than the drive's root
};

// Maps a letter to a host directory, held open for the run.  An empty
// hostDir is the process's current directory, reached through "." so that
// a deleted one or one with a very long path still is the drive.  With
// keepUnreadable a directory that cannot be read is a drive all the same
// (its listings then fail); else false.
bool OpenDrive(char letter, const std::string& hostDir, bool keepUnreadable, Drive& out);

// Opens a drive's root for reading.  3 when it was deleted, else the error
// of opening it (5 when it cannot be read).
uint16_t OpenRoot(const Drive& drive, DirAt& at);

}  // namespace pc
