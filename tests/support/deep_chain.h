// A chain of nested directories deeper than any path the kernel takes in
// one piece, made and removed with the *at() calls: level 0 is a new
// temporary directory, each level below it is "d" in the one above, and
// chosen levels hold a file "z" (listed after "d").
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace testing_support {

class DeepChain {
 public:
  // depth directories below level 0; fileAt(level) gives the size of the
  // file "z" at that level, or -1 for none.
  DeepChain(int depth, const std::function<int64_t(int)>& fileAt) : depth_(depth) {
    std::string name = Parent() + "/deepchainXXXXXX";
    if (mkdtemp(name.data()) == nullptr) std::abort();
    root_ = name;
    int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0; ++level) {
      const int64_t size = fileAt(level);
      if (size >= 0) {
        const int f = openat(fd, "z", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (f < 0 || ftruncate(f, size) != 0) std::abort();
        close(f);
      }
      if (level == depth) break;
      if (mkdirat(fd, "d", 0755) != 0) std::abort();
      const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(fd);
      fd = next;
    }
    bottom_ = fd;
    if (bottom_ < 0) std::abort();
  }

  // Climbs from the deepest level through "..", removing each level's
  // file and the level below it.
  ~DeepChain() {
    int fd = bottom_;
    for (int level = depth_; level >= 0 && fd >= 0; --level) {
      unlinkat(fd, "z", 0);
      if (level < depth_) unlinkat(fd, "d", AT_REMOVEDIR);
      if (level == 0) break;
      const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(fd);
      fd = up;
    }
    if (fd >= 0) close(fd);
    rmdir(root_.c_str());
  }
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  // Where chains are made: a RAM disk where there is one, since removing
  // directories from a disk can take milliseconds each (a chain of 100,000
  // levels, minutes).
  static std::string Parent() {
    struct stat st;
    const char* shm = "/dev/shm";
    return stat(shm, &st) == 0 && S_ISDIR(st.st_mode) && access(shm, W_OK) == 0 ? shm : "/tmp";
  }

  const std::string& Root() const { return root_; }
  int Depth() const { return depth_; }

 private:
  int depth_;
  std::string root_;
  int bottom_ = -1;
};

}  // namespace testing_support
