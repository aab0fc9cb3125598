// The open-file table of the DOS services: handles, the files their volumes
// hold open, and the temporary files held until the program ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/dos.h"
#include "platform/core/volume.h"

namespace pc {

struct OpenFile {
  VolumeRef file;  // as its volume holds it open
  OpenMode mode = OpenMode::Read;
  // A held temporary file (see HoldTemporary): its directory, open while it
  // is held, its host name there and its identity.
  DirAt heldDir;
  std::string heldName;
  uint64_t dev = 0, ino = 0;
  bool Held() const { return static_cast<bool>(heldDir.ref); }
  Volume& Vol() const { return *file.Of(); }
};

class OpenFiles {
 public:
  OpenFiles() = default;
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
  // Closes what is still open; a temporary file still held is removed.
  ~OpenFiles();

  // The file open at handle, or null.
  OpenFile* Of(uint16_t handle);
  // Takes an open file as a new handle; 4 (and the file closed) when all
  // are in use.
  uint16_t Add(VolumeRef file, OpenMode mode, uint16_t& handle);
  // Holds file as a temporary file named host in the directory dir (which
  // it now owns), to be removed should the program end.
  void Hold(OpenFile& file, DirAt dir, const std::string& host, uint64_t dev, uint64_t ino);
  // The file is no longer to be removed at the end.
  static void LetGo(OpenFile& file);
  // Closes the handle; with drop a held temporary file is removed first,
  // while its name still means that very file.
  uint16_t Close(uint16_t handle, bool drop);

 private:
  std::vector<OpenFile> files_;
};

}  // namespace pc
