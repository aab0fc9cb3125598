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

  Ch Peek() const { return at_ < bytes_.size() ? bytes_[at_] : '\0'; }
  Ch Take() {
    if (at_ >= bytes_.size()) return '\0';
    const Ch c = bytes_[at_++];
    if (at_ == bytes_.size()) Refill();
    return c;
  }
  size_t Tell() const { return static_cast<size_t>(before_ + at_); }
  // True once every byte has been taken.
  bool Ended() const { return at_ >= bytes_.size() && ended_; }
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
  std::string_view bytes_;
  std::vector<char> block_;
  size_t at_ = 0;
  uint64_t before_ = 0;  // bytes of the blocks already taken
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace scanfile
