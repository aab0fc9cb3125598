// Writing a scan file as a walk goes: the JSON export format ncdu 1.18 and
// gdu read (major 1, minor 2), one entry a line, names as the host's bytes
// with escapes only for '"', '\' and control bytes, fields left out where
// they hold nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scanfile/scantree.h"
#include "platform/scanfile/scanwalk.h"

namespace scanfile {

// Buffered output to a descriptor that remembers its first write error.
class ScanOutput {
 public:
  explicit ScanOutput(int fd) : fd_(fd) {}
  void Put(std::string_view bytes);
  void Put(char c) {
    if (buffer_.size() >= kBlock) Flush();
    buffer_.push_back(c);
  }
  void Number(uint64_t n);
  // Writes what is buffered; false once any write failed (errno in Error).
  bool Flush();
  int Error() const { return error_; }

 private:
  static constexpr size_t kBlock = 1 << 16;
  int fd_;
  std::string buffer_;
  int error_ = 0;
};

class JsonScanWriter : public ScanSink {
 public:
  explicit JsonScanWriter(ScanOutput& out) : out_(out) {}
  // The opening with the metadata; then the root directory's entries.
  void Begin(const ScanMeta& meta);
  void OpenDirectory(const EntryInfo& info) override;
  void File(const EntryInfo& info) override;
  void CloseDirectory() override;
  // The closing of the file.
  void End();

 private:
  void Object(const EntryInfo& info, bool directory);
  void Name(std::string_view name);
  void Field(const char* key, uint64_t value);

  ScanOutput& out_;
  std::vector<uint64_t> devices_;  // of the open directories
};

}  // namespace scanfile
