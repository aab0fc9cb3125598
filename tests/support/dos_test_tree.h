// Small host directory trees for the DOS file service tests.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dos.h"

namespace dostest {

// A temporary directory removed with everything in it at the end.
class TempTree {
 public:
  TempTree() {
    char name[] = "/tmp/dostreeXXXXXX";
    root_ = mkdtemp(name);
  }
  ~TempTree() {
    nftw(root_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); },
         16, FTW_DEPTH | FTW_PHYS);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  void File(const std::string& rel, const std::string& text = "", mode_t mode = 0644) const {
    std::ofstream(Path(rel), std::ios::binary) << text;
    chmod(Path(rel).c_str(), mode);
  }
  void Dir(const std::string& rel) const { mkdir(Path(rel).c_str(), 0755); }
  void Link(const std::string& target, const std::string& rel) const {
    (void)!symlink(target.c_str(), Path(rel).c_str());
  }
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat(Path(rel).c_str(), &st) == 0;
  }

 private:
  std::string root_;
};

// Every entry a search returns, in order.
inline std::vector<pc::SearchRec> List(pc::DosFileSystem& dos, const std::string& mask,
                                       uint8_t attrMask = pc::attr::Any) {
  std::vector<pc::SearchRec> out;
  pc::SearchRec rec;
  for (uint16_t err = dos.FindFirst(mask, attrMask, rec); err == 0; err = dos.FindNext(rec))
    out.push_back(rec);
  return out;
}

// Just the names of a search, in order.
inline std::vector<std::string> Names(pc::DosFileSystem& dos, const std::string& mask,
                                      uint8_t attrMask = pc::attr::Any) {
  std::vector<std::string> out;
  for (const pc::SearchRec& r : List(dos, mask, attrMask)) out.push_back(r.name);
  return out;
}

// The whole content of a host file.
inline std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace dostest
