// The file to remove however the program ends, in the one static record a
// signal handler can reach.  The record is marked unset while it changes,
// so a handler that comes in between finds either the whole of it or none.
#include "platform/core/ending.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace pc {

namespace {

struct PendingFile {
  volatile sig_atomic_t set = 0;
  int dirFd = -1;
  uint64_t dev = 0, ino = 0;
  char name[256] = {};
};

PendingFile pending;

}  // namespace

// Linux has no "unlink if still this file": between the fstatat and the
// unlinkat another program could put a file of its own under the name, and
// that one would go.  The programs that share these names never do (they
// move a temporary file only while they hold its lock, see dos_temp.cpp),
// so only a foreign program renaming onto the name in that instant is left.
int RemoveIfSameFile(int dirFd, const char* name, uint64_t dev, uint64_t ino) {
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      static_cast<uint64_t>(st.st_dev) != dev || static_cast<uint64_t>(st.st_ino) != ino)
    return -1;
  return unlinkat(dirFd, name, 0) == 0 ? 0 : errno;
}

void RemoveAtEnding(int dirFd, const char* name, uint64_t dev, uint64_t ino) {
  pending.set = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const size_t length = std::strlen(name);
  if (length >= sizeof pending.name) return;
  std::memcpy(pending.name, name, length + 1);
  pending.dirFd = dirFd;
  pending.dev = dev;
  pending.ino = ino;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending.set = 1;
}

void KeepAtEnding(int dirFd) {
  if (pending.set && pending.dirFd == dirFd) pending.set = 0;
}

void RemovePendingFile() {
  if (!pending.set) return;
  pending.set = 0;
  RemoveIfSameFile(pending.dirFd, pending.name, pending.dev, pending.ino);
}

}  // namespace pc
