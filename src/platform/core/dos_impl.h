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
#include "platform/core/dos_cache.h"
#include "platform/core/dos_drive.h"
#include "platform/core/dos_files.h"
#include "platform/core/dos_helper.h"
#include "platform/core/dos_namemap.h"
#include "platform/core/dos_searches.h"

namespace pc {

// One directory of the walk kept from the last resolved path: the drive's
// root, then each directory below it, with the DOS names of its
// subdirectories once a listing told them.
struct WalkStep {
  dosname::Fcb name{};  // its DOS name in the directory above
  std::string host;     // its host name there
  DirAt at;
  std::vector<std::pair<dosname::Fcb, std::string>> subdirs;  // sorted by DOS name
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
  uint16_t Walk(const Drive& drive, const std::vector<std::string>& parts, size_t count,
               DirAt*& at);
  uint16_t Lookup(DirAt& at, std::string_view dosName, std::string& host);
  uint16_t ResolveEntry(const Drive& drive, const std::vector<std::string>& parts, DirAt*& at,
                        std::string& host, struct stat& st);
  uint16_t ResolvePath(std::string_view path, DirAt*& at, std::string& host, struct stat& st);
  std::shared_ptr<Listing> Fresh(const DirAt& at, int& err, bool statAll = false);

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
  char current = 'C';
  OpenFiles files;

 private:
  void AddDrive(char letter, const std::string& hostDir, bool keepUnreadable);
  bool StepStillThere(size_t level);
  uint16_t Descend(const Drive& drive, std::string_view dosName);
  void PushStep(std::unique_ptr<WalkStep> step);
  bool CutWalk(size_t size);
  bool ReopenUpward(size_t level);
  bool ReopenFromRoot(size_t level);
  uint16_t ListInto(DirAt& at, std::string_view maskText, uint8_t attrMask, Search&& search,
                    SearchRec& rec);
  void NoteSubdirs(const DirAt& at, const Listing& listing);
  uint16_t Replace(const DirAt& at, const std::string& host, uint16_t& handle);
  bool HostToDos(const Drive& drive, const std::vector<std::string>& comps, size_t from,
                 bool dirOnly, std::string& out);

  char walkDrive_ = 0;
  // The kept walk, root first.  Its descriptors stay few however deep it
  // goes: the root's and those of the steps from openFrom_ to the last one
  // (kWalkDescriptors at most); the steps between have let go of theirs.
  std::vector<std::unique_ptr<WalkStep>> walk_;
  size_t openFrom_ = 1;
  Searches searches_;

 public:
  ListingCache listings;  // last: its helper thread ends first
};

// Helpers shared by the dos_*.cpp files.
std::string_view TrimBlanks(std::string_view s);
std::string JoinHost(const std::string& dir, std::string_view name);
uint16_t DosErrorOf(int err, uint16_t missing);

}  // namespace pc
