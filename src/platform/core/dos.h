// DOS file services over the Linux file system.
//
// Everything above the platform sees drives, 8.3 names, attribute bytes,
// FCB-style wildcards and DOS error codes.  C: is the start directory, Z: is
// the host root, and CVSU_DRIVES maps further letters; Mount puts a volume
// of another kind under a letter (volume.h).  No symbolic link is ever
// followed and no operation leaves a drive's root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// DOS error codes as the DOS services return them (0 = success).
namespace doserr {
constexpr uint16_t Ok = 0;
constexpr uint16_t InvalidFunction = 1;
constexpr uint16_t FileNotFound = 2;
constexpr uint16_t PathNotFound = 3;
constexpr uint16_t TooManyOpenFiles = 4;
constexpr uint16_t AccessDenied = 5;
constexpr uint16_t InvalidHandle = 6;
constexpr uint16_t NotEnoughMemory = 8;
constexpr uint16_t BadFormat = 11;
constexpr uint16_t InvalidDrive = 15;
constexpr uint16_t NotSameDevice = 17;
constexpr uint16_t NoMoreFiles = 18;
constexpr uint16_t SeekError = 25;
constexpr uint16_t LockViolation = 33;
constexpr uint16_t DiskFull = 39;
constexpr uint16_t FileExists = 80;
}  // namespace doserr

// Attribute bits of a directory entry.
namespace attr {
constexpr uint8_t ReadOnly = 0x01;
constexpr uint8_t Hidden = 0x02;
constexpr uint8_t System = 0x04;
constexpr uint8_t VolumeId = 0x08;
constexpr uint8_t Directory = 0x10;
constexpr uint8_t Archive = 0x20;
constexpr uint8_t Any = 0x3F;
}  // namespace attr

// One drive letter and the host directory that is its root.
struct DriveMapping {
  char letter = 'C';
  std::string hostRoot;  // absolute host path, no trailing slash except "/"
};

// The search record DOS keeps between find first and find next (the DTA).
struct SearchRec {
  std::string name;     // DOS 8.3 name as listed: "NAME.EXT", "." or ".."
  uint8_t attr = 0;     // attribute byte
  int64_t size = 0;     // apparent size in bytes; 0 for directories
  uint32_t handle = 0;  // internal: which open listing this record walks
  std::string hostName = {};  // the entry's name on the host, for comparing names
};

// The open-file modes of DOS function 3Dh.
enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

class DosFileSystemImpl;
class DosFileSystem;
class Volume;

// Writes all count bytes or fails: a write that stops short without an
// error code (as DOS reports a full disk) gives 39.
uint16_t WriteAll(DosFileSystem& dos, uint16_t handle, const void* buf, uint32_t count);

// The DOS file services of one machine.  Paths are DOS paths: an optional
// drive ("C:"), then components separated by "\" or "/", relative to the
// current directory of that drive unless they start with a separator.
class DosFileSystem {
 public:
  // Drives: C: = startDir (empty: the current directory, reached through
  // "." so that any path length works), Z: = "/", plus the CVSU_DRIVES
  // mappings ("D=/mnt/usb;E=/srv/data"); an unreadable mapping is left out,
  // but C: stays even then: listing a C: that cannot be read gives 5, and
  // one that was deleted gives 3 (never 18, which means an empty C:).
  DosFileSystem(const std::string& startDir, const std::string& drivesSetting);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // The current drive letter ('C' at start) and changing it.  SetCurrentDrive
  // returns InvalidDrive for an unmapped letter and leaves the drive as it is.
  char CurrentDrive() const;
  uint16_t SetCurrentDrive(char letter);
  bool DriveValid(char letter) const;

  // Current directory of a drive (0 = current drive) as a full DOS path with
  // drive letter, e.g. "C:\" or "C:\UTIL".
  uint16_t GetCurrentDirectory(char drive, std::string& out) const;

  // Find first / find next.  pathMask is a directory path plus a wildcard
  // ("C:\DOS\*.*"); attrMask filters as DOS does.  18 when nothing (more)
  // matches, 3 for a missing path or invalid drive, 5 when access is denied.
  uint16_t FindFirst(std::string_view pathMask, uint8_t attrMask, SearchRec& rec);
  uint16_t FindNext(SearchRec& rec);

  // Find first in subdir, a subdirectory that the search of parent has
  // just returned, with a wildcard mask ("*.*").  The directory is reached
  // from the one parent lists, as the services hold it open, instead of
  // through a full path: going down a tree of any depth this way costs the
  // same at every level and holds a bounded number of host descriptors.
  // The errors of FindFirst; 3 also when parent's search is no longer open
  // or its directory was left since (a FindFirst by path in between may
  // leave it; a scan lists its tree by this call alone).  A search ends
  // when FindNext reports 18, so parent may already have returned its last
  // entry.
  uint16_t FindFirstBelow(const SearchRec& parent, std::string_view subdir, std::string_view mask,
                          uint8_t attrMask, SearchRec& rec);

  // Disk size and free space of a drive (0 = current) from statvfs.
  uint16_t DiskSpace(char drive, int64_t& total, int64_t& free) const;

  // Delete a file: 2 missing, 3 missing path, 5 read-only file or directory.
  uint16_t Delete(std::string_view path);

  // File handles.  Create truncates an existing file of that DOS name in place
  // or makes a new one with the host name spelled as given.
  uint16_t Open(std::string_view path, OpenMode mode, uint16_t& handle);
  uint16_t Create(std::string_view path, uint16_t& handle);
  // Create New File (DOS function 5Bh): as Create, but 80 when the name is
  // taken already (by a file, a directory or any other entry), which is
  // then left exactly as it is.
  uint16_t CreateNew(std::string_view path, uint16_t& handle);
  uint16_t Read(uint16_t handle, void* buf, uint32_t count, uint32_t& done);
  uint16_t Write(uint16_t handle, const void* buf, uint32_t count, uint32_t& done);
  uint16_t Seek(uint16_t handle, int64_t offset, SeekFrom from, int64_t& pos);
  uint16_t Close(uint16_t handle);
  // Commits a file's data to the disk (DOS function 68h): 0, or the error
  // (39 when the disk is full).
  uint16_t Commit(uint16_t handle);

  // 0 when path still names the very file open at handle (the same device
  // and inode), 5 when it names another entry or nothing.
  uint16_t StillNamed(std::string_view path, uint16_t handle);

  // Temporary files, which several programs may make in one directory.
  // HoldTemporary takes the file open at handle as this program's temporary
  // file path: it locks the file for as long as the handle is open (33 when
  // another program holds it locked) and checks that path still names it
  // (5 when not: someone moved it meanwhile).  A file that nobody holds
  // locked is the leftover of a program that was killed.  1 tells that the
  // file is held but its drive cannot lock files.  Until the handle is
  // closed, the file is removed should the program end (by a signal it
  // handles too), as long as path still names it.
  uint16_t HoldTemporary(std::string_view path, uint16_t handle);
  // Removes a held temporary file, only while its name still means that
  // very file, and closes the handle (any handle, held or not).
  uint16_t DropTemporary(uint16_t handle);

  // Renames a file within its drive (DOS function 56h).  With replace, an
  // existing regular file of the new name is replaced in one step, so the
  // name never means a half-written file; without it that gives 5.  2 when
  // from is missing, 3 for a missing path, 5 for a directory, a read-only or
  // non-regular entry, 17 across drives.  A new name is spelled on the host
  // as given, as Create does.
  uint16_t Rename(std::string_view from, std::string_view to, bool replace = false);

  // Puts a volume under a drive letter (volume.h), in place of the drive
  // that letter had, whose current directory goes back to the root.
  void Mount(char letter, std::unique_ptr<Volume> volume);

  // The host path of a directory relative to its drive's root, as the host
  // names of its components ("C:\A\B" -> {"a dir", "b"}; the root: none),
  // the same for the same directory in every run.  The errors of FindFirst.
  uint16_t RelativeHostPath(std::string_view path, std::vector<std::string>& names);

  // The host path behind a DOS path to an existing entry, for handing to a
  // host program; empty when it names nothing.
  std::string HostPathOf(std::string_view path);

  // Host PATH in DOS form: each directory on its most specific drive,
  // "Z:\USR\BIN;Z:\BIN".  Directories no drive reaches are left out.
  std::string DosPathVariable(const std::string& hostPath);

  // The DOS form of an absolute host path (most specific drive), or empty.
  std::string DosPathOfHost(const std::string& hostPath);

  // The host path of a program named by a DOS path, for starting it: 2 or 3
  // when missing, 5 when it is not a regular file we may execute (a symbolic
  // link, a directory, no execute bit).
  uint16_t ProgramHostPath(std::string_view path, std::string& hostPath);

 private:
  std::unique_ptr<DosFileSystemImpl> impl_;
};

}  // namespace pc
