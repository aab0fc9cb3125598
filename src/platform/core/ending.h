// The one file that must not outlive the program however it ends: the
// temporary file of a save in progress.  A signal handler can reach no state
// but a static, so this is kept in one, apart from the machine.
#pragma once

#include <cstdint>

namespace pc {

// Removes the entry name of the directory open at dirFd when it still is
// the file dev/ino, and only then: 0 when it was removed, -1 when the name
// means another file or nothing now (left alone), else the errno of the
// failed unlink.  Safe in a signal handler (fstatat and unlinkat only).
int RemoveIfSameFile(int dirFd, const char* name, uint64_t dev, uint64_t ino);

// Names the file to remove should the program end: the entry name of the
// directory open at dirFd (which stays open until it is let go), that is
// the file dev/ino.  One at a time: a later call takes its place.  A name
// longer than a directory entry can hold is not taken.
void RemoveAtEnding(int dirFd, const char* name, uint64_t dev, uint64_t ino);

// Lets go of the file named with dirFd, if it is the one named.
void KeepAtEnding(int dirFd);

// Removes the file named, if it still is that file (see RemoveIfSameFile);
// for the signal handlers.
void RemovePendingFile();

}  // namespace pc
