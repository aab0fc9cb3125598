// Reading a scan file's bytes in blocks.
#include "platform/scanfile/scaninput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scanfile {

namespace {
// Each read takes up to 65536 bytes.
constexpr size_t kBlock = 1 << 16;
}

// One byte more than a block holds the NUL. Refilling at once lets the first Peek see the first
// byte, or the NUL when the input is empty.
ScanInput::ScanInput(int fd) : fd_(fd), block_(kBlock + 1) { Refill(); }

// The bytes are copied, for the NUL after them.
ScanInput::ScanInput(std::string_view bytes) : block_(bytes.size() + 1), ended_(true) {
  if (!bytes.empty()) std::memcpy(block_.data(), bytes.data(), bytes.size());
  begin_ = at_ = block_.data();
  end_ = begin_ + bytes.size();
}

void ScanInput::Refill() {
  if (fd_ < 0 || ended_) return;
  // before_ keeps Tell absolute: at the start of a third full block, Tell is 131072.
  before_ += static_cast<uint64_t>(end_ - begin_);
  begin_ = at_ = end_ = block_.data();
  for (;;) {
    const ssize_t n = read(fd_, block_.data(), kBlock);
    if (n > 0) {
      end_ = begin_ + n;
      block_[static_cast<size_t>(n)] = '\0';
      return;
    }
    // EINTR is retried; end of file or any other error ends the input with an empty block whose
    // NUL stops the reader.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    block_[0] = '\0';
    ended_ = true;
    return;
  }
}

}  // namespace scanfile
