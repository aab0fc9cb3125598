// The long form of a DOS path, from the host paths of the entry and of its
// drive's root.
#include "platform/core/dos_longpath.h"

#include <cctype>

namespace pc {

uint16_t LongPathOf(DosFileSystem& dos, std::string_view path, std::string& out) {
  const bool hasDrive = path.size() >= 2 && path[1] == ':';
  const char letter = hasDrive
                          ? static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))
                          : dos.CurrentDrive();
  if (!dos.DriveValid(letter)) return doserr::InvalidDrive;
  const std::string drive = std::string(1, letter) + ":";
  const std::string host = dos.HostPathOf(path);
  std::string root = dos.HostPathOf(drive + "\\");
  if (host.empty() || root.empty()) return doserr::PathNotFound;
  if (root.back() != '/') root += '/';
  if (host + '/' == root) {
    out = drive + "\\";
    return doserr::Ok;
  }
  if (host.compare(0, root.size(), root) != 0) return doserr::PathNotFound;
  std::string rest = host.substr(root.size());
  for (char& c : rest)
    if (c == '/') c = '\\';
  out = drive + "\\" + rest;
  return doserr::Ok;
}

}  // namespace pc
