// The services behind DosFileSystem, composed of their parts: the drives,
// each a volume (volume.h), the path walk (dos_walk), the listing cache with
// its name maps (dos_cache), the search table (dos_searches) and the
// open-file table (dos_files).  Only the dos_*.cpp files see it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/dos.h"
#include "platform/core/dos_cache.h"
#include "platform/core/dos_files.h"
#include "platform/core/dos_helper.h"
#include "platform/core/dos_namemap.h"
#include "platform/core/dos_searches.h"
#include "platform/core/dos_walk.h"
#include "platform/core/volume.h"

namespace pc {

// A drive letter and the volume under it.
struct Drive {
  char letter = 'C';
  std::unique_ptr<Volume> volume;
  std::vector<std::string> cwd;  // current directory, DOS components
};

// Where a file that is to get a DOS name (by Create or Rename) goes: its
// drive, its DOS name, the directory, the host name the DOS name means
// there now (found 0; else found 2), and the name as the program spelled it.
struct NewName {
  Drive* drive = nullptr;
  dosname::Fcb name{};
  DirAt* at = nullptr;
  std::string host, spelled;
  uint16_t found = 0;
};

class DosFileSystemImpl {
 public:
  DosFileSystemImpl(const std::string& startDir, const std::string& drivesSetting);
  ~DosFileSystemImpl();

  Drive* DriveOf(char letter);
  uint16_t Parse(std::string_view path, Drive*& drive, std::vector<std::string>& parts);
  uint16_t ResolveEntry(const Drive& drive, const std::vector<std::string>& parts, DirAt*& at,
                        std::string& host, EntryInfo& info);
  uint16_t ResolvePath(std::string_view path, DirAt*& at, std::string& host, EntryInfo& info);
  uint16_t RelativeHostPath(std::string_view path, std::vector<std::string>& names);
  void Mount(char letter, std::unique_ptr<Volume> volume);

  uint16_t FindFirst(std::string_view pathMask, uint8_t attrMask, SearchRec& rec);
  uint16_t FindFirstBelow(const SearchRec& parent, std::string_view subdir, std::string_view mask,
                          uint8_t attrMask, SearchRec& rec);
  uint16_t FindNext(SearchRec& rec);
  uint16_t Delete(std::string_view path);
  uint16_t Open(std::string_view path, OpenMode mode, uint16_t& handle);
  uint16_t Create(std::string_view path, uint16_t& handle);
  uint16_t CreateNew(std::string_view path, uint16_t& handle);
  uint16_t CreateAt(const NewName& target, uint16_t& handle);
  uint16_t NamesFile(std::string_view path, const OpenFile& file, DirAt*& at, std::string& host);
  uint16_t HoldTemporary(std::string_view path, uint16_t handle);
  uint16_t DropTemporary(uint16_t handle);
  uint16_t Rename(std::string_view from, std::string_view to, bool replace);
  uint16_t PlaceNewName(std::string_view path, NewName& out);
  void GiveNewName(const NewName& target);
  std::string HostPathOf(std::string_view path);
  std::string HostDirOf(const DirAt& at) const;
  std::string DosPathOfHost(const std::string& hostPath, bool dirOnly);
  uint16_t ProgramHostPath(std::string_view path, std::string& hostPath);

  std::vector<Drive> drives;
  std::vector<std::unique_ptr<Volume>> retired;  // replaced by Mount, kept for what still refers to them
  char current = 'C';
  OpenFiles files;

 private:
  void AddHostDrive(char letter, const std::string& hostDir, bool keepUnreadable);
  uint16_t ListInto(DirAt& at, std::string_view maskText, uint8_t attrMask, Search&& search,
                    SearchRec& rec);
  uint16_t Replace(const DirAt& at, const std::string& host, uint16_t& handle);
  bool HostToDos(const Drive& drive, const std::vector<std::string>& comps, size_t from,
                 bool dirOnly, std::string& out);

  Searches searches_;

 public:
  PathWalk walk{listings};  // binds the cache below, which it uses only later
  ListingCache listings;    // last: its helper thread ends first
};

// Helpers shared by the dos_*.cpp files.
std::string JoinHost(const std::string& dir, std::string_view name);
uint16_t DosErrorOf(int err, uint16_t missing);
// Splits an absolute host path into components, resolving "." and ".."
// lexically; false for a relative path.
bool HostComponents(const std::string& path, std::vector<std::string>& out);

}  // namespace pc
