// The bytes of a scan file as the JSON reader takes them: from a file
// descriptor in blocks, or from memory, counting the offset and telling
// whether the input has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scanfile {

class ScanInput {
 public:
  using Ch = char;
  explicit ScanInput(int fd);
  explicit ScanInput(std::string_view bytes);

  // The bytes taken are followed by a NUL that is never taken (the reader
  // sees a NUL as the end and stops there), so that neither call needs to
  // ask whether any are left.
  Ch Peek() const { return *at_; }
  Ch Take() {
    const Ch c = *at_++;
    if (at_ == end_) Refill();
    return c;
  }
  size_t Tell() const { return static_cast<size_t>(before_ + static_cast<uint64_t>(at_ - begin_)); }
  // True once every byte has been taken.
  bool Ended() const { return at_ == end_ && ended_; }
  // The read error that ended the input (0 when none).
  int ReadError() const { return error_; }

  // The reader never writes into its input.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }

 private:
  void Refill();

  int fd_ = -1;
  std::vector<char> block_;  // the bytes being taken, and the NUL after them
  const char* begin_ = nullptr;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
  uint64_t before_ = 0;  // bytes of the blocks already taken
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace scanfile
