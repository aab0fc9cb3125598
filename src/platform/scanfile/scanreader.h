// Reading a scan file: the JSON export format of ncdu 1.18 and gdu (major
// version 1), as cvsu writes it too, into a ScanTree.  Names are taken as
// the bytes they are (raw non-UTF-8 included); a bad file is refused with
// what is wrong and the byte offset where the reading stopped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scanfile/scantree.h"

namespace scanfile {

// The longest name an entry other than the root may have.
constexpr size_t kMaxNameLength = 4096;

struct ReadResult {
  bool ok = false;
  uint64_t offset = 0;   // where it went wrong
  std::string message;   // what went wrong; empty when ok
};

// Reads the scan file open at fd to its end into tree.
ReadResult ReadScan(int fd, ScanTree& tree);
// Reads a scan file held in memory.
ReadResult ReadScan(std::string_view bytes, ScanTree& tree);

// "byte N: message", as a refusal shows it.
std::string Describe(const ReadResult& result);

}  // namespace scanfile
