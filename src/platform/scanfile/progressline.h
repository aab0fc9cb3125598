// The progress line of a walk on standard error (when it is a terminal):
// entries, bytes and the directory being read, rewritten in place a few
// times a second, as peers show theirs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/scanfile/scanwalk.h"

namespace scanfile {

// One line on standard error; Clear takes it away.
class ProgressLine : public WalkProgress {
 public:
  bool Wanted() override;
  void Entered(const WalkCounts& counts, const std::string& path) override;
  void Clear();

 private:
  void Show(const std::string& line);

  std::chrono::steady_clock::time_point last_{};
  size_t shown_ = 0;
};

}  // namespace scanfile
