// What changed since an older scan of the drive, as the CHANGES window
// shows it: one row per directory whose own bytes or own file count
// changed, or that is new or gone, its path the host names below the root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace survey {

struct DirChange {
  enum class Kind : uint8_t { Changed, New, Vanished };
  Kind kind = Kind::Changed;
  std::vector<std::string> path;  // host names from the root; none for the root
  bool bytesGrew = true, filesGrew = true;
  uint64_t bytes = 0, files = 0;  // the size of each change
};

struct ChangeList {
  std::string since;  // the older scan's date, "YY/MM/DD"
  std::vector<DirChange> rows;
};

}  // namespace survey
