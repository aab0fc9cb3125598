// The move of a file into the desktop trash, as a DOS service: the path
// resolved as Delete resolves it, then handed to the trash by its checked
// directory.
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/dos_impl.h"
#include "platform/core/trash.h"

namespace pc {

uint16_t DosFileSystemImpl::MoveToTrash(std::string_view path, const std::string& dataHome,
                                        std::string& trashedAt) {
  DirAt* at = nullptr;
  std::string host;
  struct stat st;
  if (const uint16_t err = ResolvePath(path, at, host, st)) return err;
  if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return doserr::AccessDenied;
  const std::string dir = HostDirOf(*at);
  TrashRequest request{at->fd.Get(), host, dir.empty() ? dir : JoinHost(dir, host),
                       static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                       dataHome};
  const int err = MoveIntoTrash(request, trashedAt);
  if (err == EXDEV) return doserr::NotSameDevice;
  return err == 0 ? doserr::Ok : DosErrorOf(err, doserr::FileNotFound);
}

}  // namespace pc
