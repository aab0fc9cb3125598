// The desktop trash (freedesktop.org Trash 1.0): where a file of a given
// file system goes instead of being deleted, and the move itself.  Beside
// the deletion journal, the trash directories are the only place outside a
// drive's root that the program writes; each is reached through checked
// directory descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// How a confirmed file leaves the drive, and what is written about it.
struct DeletionSettings {
  bool toTrash = false;  // CVSU_DELETE=trash or --trash; else deleted for good
  std::string dataHome;  // $XDG_DATA_HOME, else ~/.local/share: the home trash's parent
  bool keepJournal = false;  // CVSU_JOURNAL unset, empty or on
  std::string journal;       // the journal file; empty when there is no place for it
};

// A path as the Path key of a .trashinfo file holds it: every byte but the
// unreserved characters (A-Z a-z 0-9 - . _ ~) and "/" as %XX, so that
// neither a tab nor a line end can remain in it.
std::string PercentEncodedPath(std::string_view path);

// The file to move: the directory it is in (a descriptor the caller
// reached without following links), its name there, its absolute host path
// and the identity the caller checked it by.
struct TrashRequest {
  int dirFd = -1;
  std::string name;
  std::string hostPath;
  uint64_t dev = 0, ino = 0;
  std::string dataHome;  // see DeletionSettings
};

// Moves the file into the trash of its own file system: the home trash when
// that lies on the file's mount, else the mount's top directory's
// .Trash/UID (only when .Trash is a real directory with the sticky bit) or
// .Trash-UID.  The info file (its Path relative to the top directory in a
// top directory's trash) is made first, exclusively, under a name free in
// both info/ and files/; the file is then renamed between the two
// directory descriptors and never copied.  0 with the host path of the
// file in the trash in trashedAt; else an errno value and nothing moved:
// EXDEV when its file system has no usable trash, EACCES when the entry is
// no longer that regular file, or the error of the info file or the rename.
int MoveIntoTrash(const TrashRequest& request, std::string& trashedAt);

}  // namespace pc
