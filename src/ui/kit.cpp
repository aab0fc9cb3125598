// The window kit's DOS utilities.
#include "ui/kit.h"

#include <cctype>

#include "platform/core/machine.h"

namespace pc {

namespace {

// A candidate longer than this is passed over, not cut short, and the search goes on to the next
// directory.
constexpr size_t kMaxPath = 79;

// The candidate path of a name in one directory of the path variable.
std::string Candidate(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // A backslash is added only when dir does not already end in one or in a colon. For example,
  // "C:\BIN" with "SHOW" gives "C:\BIN\SHOW", while "C:" with "SHOW" gives "C:SHOW".
  if (!path.empty() && path.back() != ':' && path.back() != '\\') path += '\\';
  path.append(name);
  return path;
}

// The first candidate along the path variable's directories that exists.
bool SearchAlong(const std::string& pathVariableValue, std::string_view fileName,
                 const std::function<bool(const std::string&)>& exists, std::string& fullPath) {
  fullPath.clear();
  // Only the last component is searched for: "A:\X\SHOW" becomes "SHOW". A name that ends in a
  // separator leaves nothing, and the search fails at once.
  const size_t cut = fileName.find_last_of("\\:");
  const std::string_view name = cut == std::string_view::npos ? fileName : fileName.substr(cut + 1);
  if (name.empty()) return false;
  const std::string_view value = pathVariableValue;
  size_t pos = 0;
  // more turns false once no semicolon is left, and the last segment then runs to the end of the
  // value. Empty segments, such as those from ";;", a trailing ";" or an empty value, are skipped.
  for (bool more = true; more;) {
    size_t end = value.find(';', pos);
    more = end != std::string_view::npos;
    if (!more) end = value.size();
    const std::string_view dir = value.substr(pos, end - pos);
    pos = end + 1;
    if (dir.empty()) continue;
    const std::string path = Candidate(dir, name);
    if (path.size() > kMaxPath || !exists(path)) continue;
    fullPath = path;
    return true;
  }
  return false;
}

}  // namespace

bool KitSearchPath(DosFileSystem& dos, const std::string& pathVariableValue,
                   std::string_view fileName, std::string& fullPath) {
  return SearchAlong(pathVariableValue, fileName, [&dos](const std::string& path) {
    SearchRec rec;
    return dos.FindFirst(path, attr::Any, rec) == doserr::Ok;
  }, fullPath);
}

bool KitSearchProgram(DosFileSystem& dos, const std::string& pathVariableValue,
                      std::string_view fileName, char guarded, std::string& fullPath) {
  return SearchAlong(pathVariableValue, fileName, [&dos, guarded](const std::string& path) {
    SearchRec rec;
    if (dos.FindFirst(path, attr::Any, rec) == doserr::Ok) return true;
    std::string host;
    const uint16_t err = PathProgramHostPath(dos, path, guarded, host);
    // Any answer other than file-not-found or path-not-found counts as found. A link the host-path
    // check refuses is therefore still returned.
    return err != doserr::FileNotFound && err != doserr::PathNotFound;
  }, fullPath);
}

uint8_t KitDriveStatus(DosFileSystem& dos, char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // Only the drive's validity is consulted; nothing is read from the drive.
  return dos.DriveValid(upper) ? 0 : 1;
}

bool KitDriveReady(DosFileSystem& dos, char letter) { return KitDriveStatus(dos, letter) == 0; }

int KitSelectDrive(DosFileSystem& dos, char letter) {
  if (KitDriveReady(dos, letter)) {
    dos.SetCurrentDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  }
  int count = 0;
  for (char d = 'A'; d <= 'Z'; ++d) {
    // count holds the highest valid letter, not the number of valid drives. With A, C and F valid
    // it is 6.
    if (dos.DriveValid(d)) count = d - 'A' + 1;
  }
  return count;
}

}  // namespace pc
