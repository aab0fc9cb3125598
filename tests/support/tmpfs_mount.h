// A small tmpfs mounted for one test (as root; ok is false where the test
// may not mount), taken away again at the end.
#pragma once

#include <sys/mount.h>

#include <string>

namespace testing_support {

struct TmpfsMount {
  std::string at;
  bool ok;
  explicit TmpfsMount(const std::string& target, const char* options = "size=1m")
      : at(target), ok(mount("tmpfs", target.c_str(), "tmpfs", 0, options) == 0) {}
  ~TmpfsMount() {
    if (ok) umount2(at.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
};

}  // namespace testing_support
