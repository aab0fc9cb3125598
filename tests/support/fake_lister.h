// An in-memory directory tree for the scan: entries with any attribute byte
// (also those a host cannot produce), listings that may fail part-way, and a
// log of the listings asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "survey/scan.h"

namespace testing_support {

struct FakeEntry {
  std::string name;
  uint8_t attr = pc::attr::Archive;
  int64_t size = 0;
  std::string host = {};  // the host's name; empty: the DOS name
};

class FakeLister : public survey::DirLister {
 public:
  // The entries of a directory ("C:" or "C:\A\B"), in listing order.
  std::map<std::string, std::vector<FakeEntry>> dirs;
  // A directory whose listing fails with error after that many entries.
  struct Failure {
    size_t after = 0;
    uint16_t error = 5;
  };
  std::map<std::string, Failure> failures;
  std::vector<std::string> asked;  // every path + mask given to FindFirst

  // Adds a directory entry to parent and makes the directory itself, with
  // the "." and ".." a subdirectory lists first.
  void Dir(const std::string& parent, const std::string& name, uint8_t attr = pc::attr::Directory) {
    dirs[parent].push_back({name, attr, 0});
    dirs[parent + "\\" + name] = {{".", 0x10, 0}, {"..", 0x10, 0}};
  }
  void File(const std::string& dir, const std::string& name, int64_t size,
            uint8_t attr = pc::attr::Archive, const std::string& host = "") {
    dirs[dir].push_back({name, attr, size, host});
  }

  uint16_t FindFirst(std::string_view pathMask, uint8_t, pc::SearchRec& rec) override {
    asked.emplace_back(pathMask);
    const std::string dir(pathMask.substr(0, pathMask.rfind('\\')));
    if (!dirs.count(dir)) return 3;
    rec.handle = next_++;
    open_[rec.handle] = {dir, 0, false};
    return FindNext(rec);
  }

  // Lists the subdirectory by its full path, as FindFirst does.
  uint16_t FindFirstBelow(const pc::SearchRec& parent, std::string_view subdir,
                          std::string_view wildcard, uint8_t attrMask,
                          pc::SearchRec& rec) override {
    const auto it = open_.find(parent.handle);
    if (it == open_.end()) return 3;
    return FindFirst(it->second.dir + "\\" + std::string(subdir) + "\\" + std::string(wildcard),
                     attrMask, rec);
  }

  uint16_t FindNext(pc::SearchRec& rec) override {
    auto it = open_.find(rec.handle);
    if (it == open_.end()) return 18;
    Walk& w = it->second;
    const auto& list = dirs[w.dir];
    auto failure = failures.find(w.dir);
    if (failure != failures.end() && w.next == failure->second.after && !w.failed) {
      w.failed = true;  // a scan that goes on anyway sees the rest
      return failure->second.error;
    }
    if (w.next >= list.size()) return 18;
    const FakeEntry& e = list[w.next++];
    rec.name = e.name;
    rec.hostName = e.host.empty() ? e.name : e.host;
    rec.attr = e.attr;
    rec.size = e.size;
    return 0;
  }

 private:
  struct Walk {
    std::string dir;
    size_t next = 0;
    bool failed = false;
  };
  std::map<uint32_t, Walk> open_;
  uint32_t next_ = 1;
};

}  // namespace testing_support
