// The state behind DosFileSystem: drives, name maps, recent listings, open
// searches and open files.  Only the dos_*.cpp files see it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/dos.h"
#include "platform/core/dos_helper.h"
#include "platform/core/dos_namemap.h"

namespace pc {

// An owned file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.Release()) {}
  Fd& operator=(Fd&& o) noexcept;
  ~Fd();
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

struct Drive {
  char letter = 'C';
  std::string root;               // real host path of the root
  int fd = -1;                    // the root, open for the run
  uint64_t dev = 0;               // the root's file system
  std::vector<std::string> cwd;   // current directory, DOS components
};

// A directory reached by a walk from a drive's root.
struct DirAt {
  Fd fd;
  uint64_t dev = 0, ino = 0;
  bool foreign = false;  // on another file system than the drive's root
  std::string hostPath;
};

// One entry a search will return.
struct Found {
  dosname::Fcb name;
  uint8_t attr;
  int64_t size;
};

struct Search {
  std::vector<Found> items;
  size_t next = 0;
  uint64_t used = 0;
};

struct OpenFile {
  int fd = -1;
  OpenMode mode = OpenMode::Read;
};

class DosFileSystemImpl {
 public:
  DosFileSystemImpl(const std::string& startDir, const std::string& drivesSetting);
  ~DosFileSystemImpl();

  Drive* DriveOf(char letter);
  uint16_t Parse(std::string_view path, Drive*& drive, std::vector<std::string>& parts);
  uint16_t Walk(const Drive& drive, const std::vector<std::string>& parts, size_t count, DirAt& at);
  uint16_t Lookup(DirAt& at, std::string_view dosName, std::string& host);
  uint16_t ResolveEntry(const Drive& drive, const std::vector<std::string>& parts, DirAt& at,
                        std::string& host, struct stat& st);
  uint16_t ResolvePath(std::string_view path, DirAt& at, std::string& host, struct stat& st);
  std::shared_ptr<Listing> Fresh(const DirAt& at, int& err, bool statAll = false);
  NameMap& MapOf(const DirAt& at);

  uint16_t FindFirst(std::string_view pathMask, uint8_t attrMask, SearchRec& rec);
  uint16_t FindNext(SearchRec& rec);
  uint16_t Delete(std::string_view path);
  uint16_t Open(std::string_view path, OpenMode mode, uint16_t& handle);
  uint16_t Create(std::string_view path, uint16_t& handle);
  uint16_t Rename(std::string_view from, std::string_view to, bool replace);
  OpenFile* FileOf(uint16_t handle);
  uint16_t AddFile(int fd, OpenMode mode, uint16_t& handle);
  std::string HostPathOf(std::string_view path);
  std::string DosPathOfHost(const std::string& hostPath, bool dirOnly);
  uint16_t ProgramHostPath(std::string_view path, std::string& hostPath);

  std::vector<Drive> drives;
  char current = 'C';
  std::vector<OpenFile> files;

 private:
  void AddDrive(char letter, const std::string& hostDir);
  std::shared_ptr<Listing> Cached(const DirAt& at);
  void Remember(const std::shared_ptr<Listing>& listing);
  void Collect(const DirAt& at, const Listing& listing, const dosname::Fcb& pattern,
               uint8_t attrMask, bool root, std::vector<Found>& out);
  uint16_t StoreSearch(Search&& search, SearchRec& rec);
  uint16_t Replace(const DirAt& at, const std::string& host, uint16_t& handle);
  bool HostToDos(const Drive& drive, const std::vector<std::string>& comps, size_t from,
                 bool dirOnly, std::string& out);
  bool DosNameOfHost(const DirAt& at, const std::string& host, dosname::Fcb& name);

  struct KeyHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
      return static_cast<size_t>(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };
  std::unordered_map<std::pair<uint64_t, uint64_t>, std::unique_ptr<NameMap>, KeyHash> maps_;
  std::vector<std::shared_ptr<Listing>> recent_;  // newest first
  std::unordered_map<uint32_t, Search> searches_;
  uint32_t nextSearch_ = 1;
  uint64_t tick_ = 0;
  HelperThread helper_;  // shares the lstat calls of large listings
};

// Helpers shared by the dos_*.cpp files.
std::string_view TrimBlanks(std::string_view s);
std::string JoinHost(const std::string& dir, std::string_view name);
uint16_t DosErrorOf(int err, uint16_t missing);

}  // namespace pc
