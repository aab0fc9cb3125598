// Reading a scan file's bytes in blocks.
#include "platform/scanfile/scaninput.h"

#include <unistd.h>

#include <cerrno>

namespace scanfile {

namespace {
constexpr size_t kBlock = 1 << 16;
}

ScanInput::ScanInput(int fd) : fd_(fd), block_(kBlock) { Refill(); }

ScanInput::ScanInput(std::string_view bytes) : bytes_(bytes), ended_(true) {}

void ScanInput::Refill() {
  if (fd_ < 0 || ended_) return;
  before_ += bytes_.size();
  bytes_ = {};
  at_ = 0;
  for (;;) {
    const ssize_t n = read(fd_, block_.data(), block_.size());
    if (n > 0) {
      bytes_ = std::string_view(block_.data(), static_cast<size_t>(n));
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    ended_ = true;
    return;
  }
}

}  // namespace scanfile
