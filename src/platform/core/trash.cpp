// The move into the desktop trash: finding a trash on the file's own mount
// through checked directories, the info file, and the rename.
#include "platform/core/trash.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/core/dos_impl.h"
#include "platform/core/hostvolume.h"

namespace pc {

namespace {

constexpr char kInfoSuffix[] = ".trashinfo";
constexpr int kNameTries = 10000;

// A directory descriptor of the trash's own, closed when it goes.
class DirFd {
 public:
  DirFd() = default;
  explicit DirFd(int fd) : fd_(fd) {}
  DirFd(DirFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  DirFd& operator=(DirFd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~DirFd() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_ = -1;
};

// A trash directory's two halves, open, and its host path.  In a top
// directory's trash the info files name the original place relative to
// that directory (with its "/" in top), so that a disk mounted elsewhere
// later still knows where its files go back to.
struct TrashDirs {
  DirFd files, info;
  std::string path, top;
};

std::string JoinedPath(const std::vector<std::string>& comps, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "/" + comps[i];
  return out.empty() ? "/" : out;
}

// Opens the directory name in dir, never through a link; with make, one
// that is missing is made with mode 0700 first.
DirFd OpenDir(int dir, const std::string& name, bool make) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  DirFd fd(openat(dir, name.c_str(), flags));
  if (fd.Get() < 0 && errno == ENOENT && make) {
    if (mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) return DirFd();
    fd = DirFd(openat(dir, name.c_str(), flags));
  }
  return fd;
}

// A directory that may take file's trashed entries: a directory (it was
// opened without following a link), owned by this user, in file's mount.
bool Usable(int fd, const HostId& file) {
  struct stat st;
  HostId id;
  if (fd < 0 || fstat(fd, &st) != 0 || !IdOf(fd, "", id)) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !OtherMount(id, file);
}

// Opens an absolute path from "/" one component at a time, never through a
// link.  A missing component is made (mode 0700) only where its parent
// lies in file's mount, so no directory is made where no trash could be.
DirFd OpenCheckedPath(const std::vector<std::string>& comps, const HostId& file) {
  DirFd fd(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& c : comps) {
    if (fd.Get() < 0) break;
    HostId id;
    const bool here = IdOf(fd.Get(), "", id) && !OtherMount(id, file);
    fd = OpenDir(fd.Get(), c, here);
  }
  return fd;
}

// Takes the trash directory open at trash when it and its files/ and info/
// (made when missing) are all usable for file.
bool TakeHalves(DirFd trash, const std::string& path, const HostId& file, TrashDirs& out) {
  if (!Usable(trash.Get(), file)) return false;
  DirFd files = OpenDir(trash.Get(), "files", true), info = OpenDir(trash.Get(), "info", true);
  if (!Usable(files.Get(), file) || !Usable(info.Get(), file)) return false;
  out.files = std::move(files);
  out.info = std::move(info);
  out.path = path;
  return true;
}

// The home trash, $dataHome/Trash, when it can be used for file.
bool HomeTrash(const std::string& dataHome, const HostId& file, TrashDirs& out) {
  std::vector<std::string> comps;
  if (!HostComponents(dataHome, comps)) return false;
  comps.push_back("Trash");
  return TakeHalves(OpenCheckedPath(comps, file), JoinedPath(comps, comps.size()), file, out);
}

// The top directory of file's mount: the first directory in that mount on
// the way down to the file's own directory dirPath.
bool OpenMountTop(const std::string& dirPath, const HostId& file, DirFd& top,
                  std::string& topPath) {
  std::vector<std::string> comps;
  if (!HostComponents(dirPath, comps)) return false;
  DirFd fd(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; fd.Get() >= 0; ++i) {
    HostId id;
    if (!IdOf(fd.Get(), "", id)) return false;
    if (!OtherMount(id, file)) {
      top = std::move(fd);
      topPath = JoinedPath(comps, i);
      return true;
    }
    if (i == comps.size()) return false;
    fd = OpenDir(fd.Get(), comps[i], false);
  }
  return false;
}

// The top directory's trash: .Trash/UID when .Trash is a real directory
// with the sticky bit (else it is passed over), otherwise .Trash-UID.
bool TopTrash(const std::string& dirPath, const HostId& file, TrashDirs& out) {
  DirFd top;
  std::string topPath;
  if (!OpenMountTop(dirPath, file, top, topPath)) return false;
  if (topPath == "/") topPath.clear();
  if (!topPath.empty()) out.top = topPath + "/";
  const std::string uid = std::to_string(geteuid());
  DirFd shared = OpenDir(top.Get(), ".Trash", false);
  struct stat st;
  if (shared.Get() >= 0 && fstat(shared.Get(), &st) == 0 && (st.st_mode & S_ISVTX) != 0 &&
      TakeHalves(OpenDir(shared.Get(), uid, true), topPath + "/.Trash/" + uid, file, out))
    return true;
  return TakeHalves(OpenDir(top.Get(), ".Trash-" + uid, true), topPath + "/.Trash-" + uid, file,
                    out);
}

std::string TrashInfoText(const std::string& hostPath, const std::string& top) {
  const bool below = !top.empty() && hostPath.compare(0, top.size(), top) == 0;
  const std::string path = below ? hostPath.substr(top.size()) : hostPath;
  const time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + PercentEncodedPath(path) + "\nDeletionDate=" + date + "\n";
}

// The n-th name tried for a trashed file: its own, then NAME.2, NAME.3...,
// cut so that its info file's name stays within the longest name.
std::string Candidate(const std::string& name, int n) {
  const std::string suffix = n == 1 ? "" : "." + std::to_string(n);
  const size_t room = NAME_MAX - (sizeof kInfoSuffix - 1) - suffix.size();
  return name.substr(0, room) + suffix;
}

// Makes info/NAME.trashinfo, never over an existing one (EEXIST).
int WriteInfo(int infoDir, const std::string& name, const std::string& text) {
  const std::string file = name + kInfoSuffix;
  const int fd = openat(infoDir, file.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int err = 0;
  const ssize_t n = write(fd, text.data(), text.size());
  if (n < 0) err = errno;
  else if (static_cast<size_t>(n) != text.size()) err = ENOSPC;
  else if (fsync(fd) != 0) err = errno;
  close(fd);
  if (err != 0) unlinkat(infoDir, file.c_str(), 0);
  return err;
}

// Whether name in dir is the regular file the request was checked by.
bool IsTheFile(int dir, const std::string& name, const TrashRequest& r) {
  struct stat st;
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         static_cast<uint64_t>(st.st_dev) == r.dev && static_cast<uint64_t>(st.st_ino) == r.ino;
}

// Renames the file into files/ as name, never over an entry there
// (EEXIST).  Should another entry have taken the file's place between the
// check and the rename, that entry goes back where it was (EACCES).
int RenameChecked(const TrashRequest& r, const TrashDirs& t, const std::string& name) {
  if (!IsTheFile(r.dirFd, r.name, r)) return EACCES;
  if (renameat2(r.dirFd, r.name.c_str(), t.files.Get(), name.c_str(), RENAME_NOREPLACE) != 0)
    return errno;
  if (IsTheFile(t.files.Get(), name, r)) return 0;
  renameat2(t.files.Get(), name.c_str(), r.dirFd, r.name.c_str(), RENAME_NOREPLACE);
  return EACCES;
}

// The info file first, then the file, under the first name free in both.
int MoveUnderFreeName(const TrashRequest& r, const TrashDirs& t, std::string& trashedAt) {
  const std::string text = TrashInfoText(r.hostPath, t.top);
  for (int n = 1; n <= kNameTries; ++n) {
    const std::string name = Candidate(r.name, n);
    int err = WriteInfo(t.info.Get(), name, text);
    if (err == EEXIST) continue;
    if (err != 0) return err;
    err = RenameChecked(r, t, name);
    if (err == 0) {
      trashedAt = t.path + "/files/" + name;
      return 0;
    }
    unlinkat(t.info.Get(), (name + kInfoSuffix).c_str(), 0);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

}  // namespace

std::string PercentEncodedPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int MoveIntoTrash(const TrashRequest& r, std::string& trashedAt) {
  HostId file;
  if (!IdOf(r.dirFd, r.name.c_str(), file)) return errno;
  if (!S_ISREG(file.mode) || file.dev != r.dev || file.ino != r.ino) return EACCES;
  const size_t cut = r.hostPath.rfind('/');
  if (r.hostPath.empty() || r.hostPath[0] != '/' || cut == std::string::npos)
    return EXDEV;
  TrashDirs t;
  if (!HomeTrash(r.dataHome, file, t) &&
      !TopTrash(cut == 0 ? "/" : r.hostPath.substr(0, cut), file, t))
    return EXDEV;
  return MoveUnderFreeName(r, t, trashedAt);
}

}  // namespace pc
