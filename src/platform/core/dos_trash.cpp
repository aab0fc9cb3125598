// The move of a file into the desktop trash, as a DOS service: the path
// resolved as Delete resolves it, then handed to its volume.
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/dos_impl.h"

namespace pc {

uint16_t DosFileSystemImpl::MoveToTrash(std::string_view path, const std::string& dataHome,
                                        std::string& trashedAt) {
  DirAt* at = nullptr;
  std::string host;
  EntryInfo info;
  if (const uint16_t err = ResolvePath(path, at, host, info)) return err;
  if (!S_ISREG(info.mode) || (info.mode & S_IWUSR) == 0) return doserr::AccessDenied;
  const std::string dir = HostDirOf(*at);
  const int err = at->Vol().MoveToTrash(*at, host.c_str(), info,
                                        dir.empty() ? dir : JoinHost(dir, host), dataHome,
                                        trashedAt);
  if (err == EXDEV) return doserr::NotSameDevice;
  return err == 0 ? doserr::Ok : DosErrorOf(err, doserr::FileNotFound);
}

}  // namespace pc
