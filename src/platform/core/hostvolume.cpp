// The host directory as a volume: a directory held open as the root, the
// identities that keep every operation inside it, the reading of its
// directories (the lstat calls of a large one shared with the helper
// thread) and the files opened in it.
#include "platform/core/hostvolume.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/dos_impl.h"
#include "platform/core/ending.h"

namespace pc {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// An owned file descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int FdOf(const DirAt& dir) { return static_cast<int>(dir.ref.Id()); }

// Opens an absolute host path one component at a time, following links as
// the user's own path does, so that a path longer than the kernel takes
// in one piece still opens.  -1 with errno set when it cannot.
int OpenLongPath(const std::string& path) {
  std::vector<std::string> comps;
  if (!HostComponents(path, comps)) {
    errno = ENOENT;
    return -1;
  }
  int at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& c : comps) {
    if (at < 0) break;
    const int next = openat(at, c.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int err = errno;
    close(at);
    at = next;
    errno = err;
  }
  return at;
}

// renameat2 with RENAME_NOREPLACE where it is wanted; the C library may
// not wrap it, so it goes through the system call.
int RenameAt(int fromDir, const char* from, int toDir, const char* to, bool replace) {
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

}  // namespace

bool IdOf(int fd, const char* name, HostId& id) {
  struct statx sx;
  const int flags = AT_SYMLINK_NOFOLLOW | (*name == 0 ? AT_EMPTY_PATH : 0);
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_INO | STATX_NLINK | STATX_SIZE | STATX_MNT_ID;
  if (statx(fd, name, flags, mask, &sx) != 0) return false;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.mnt = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
  id.ino = sx.stx_ino;
  id.mode = sx.stx_mode;
  id.nlink = sx.stx_nlink;
  id.size = static_cast<int64_t>(sx.stx_size);
  return true;
}

bool OtherMount(const HostId& a, const HostId& b) {
  if (a.dev != b.dev) return true;
  return a.mnt != 0 && b.mnt != 0 && a.mnt != b.mnt;
}

// ---- The root ------------------------------------------------------------------

std::unique_ptr<HostVolume> HostVolume::Map(const std::string& hostDir, bool keepUnreadable) {
  std::unique_ptr<HostVolume> v(new HostVolume);
  char real[PATH_MAX];
  if (hostDir.empty()) {
    v->fd_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (getcwd(real, sizeof real) != nullptr) v->root_ = real;
  } else if (realpath(hostDir.c_str(), real) != nullptr) {
    v->root_ = real;
    v->fd_ = open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } else if (errno == ENAMETOOLONG) {
    v->root_ = hostDir;
    v->fd_ = OpenLongPath(hostDir);
  }
  if (v->fd_ < 0) return nullptr;
  const Fd probe(openat(v->fd_, ".", kDirFlags));
  if (!IdOf(v->fd_, "", v->id_) || (probe.Get() < 0 && !keepUnreadable)) return nullptr;
  return v;
}

HostVolume::~HostVolume() {
  if (fd_ >= 0) close(fd_);
}

void HostVolume::Close(int64_t id) { close(static_cast<int>(id)); }

// Takes fd (or its failure) as the directory out.
int HostVolume::Opened(int fd, DirAt& out) {
  HostId id;
  if (fd < 0 || !IdOf(fd, "", id)) {
    const int err = errno;
    if (fd >= 0) close(fd);
    return err;
  }
  out.ref = VolumeRef(this, fd);
  out.dev = id.dev, out.ino = id.ino;
  out.foreign = OtherMount(id, id_);
  return 0;
}

int HostVolume::OpenRoot(DirAt& out) {
  if (const int err = Opened(openat(fd_, ".", kDirFlags), out)) return err;
  EntryInfo info;
  if (Stat(out, "", info) != 0 || info.nlink == 0) return ENOENT;  // removed while we held it
  out.foreign = false;
  return 0;
}

int HostVolume::OpenSub(const DirAt& dir, const char* name, DirAt& out) {
  return Opened(openat(FdOf(dir), name, kDirFlags | O_NOFOLLOW), out);
}

int HostVolume::OpenParent(const DirAt& dir, DirAt& out) {
  return Opened(openat(FdOf(dir), "..", kDirFlags), out);
}

int HostVolume::Dup(const DirAt& dir, DirAt& out) {
  const int fd = fcntl(FdOf(dir), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return errno;
  out.ref = VolumeRef(this, fd);
  out.dev = dir.dev, out.ino = dir.ino, out.foreign = dir.foreign;
  return 0;
}

int HostVolume::Stat(const DirAt& dir, const char* name, EntryInfo& out) {
  HostId id;
  if (!IdOf(FdOf(dir), name, id)) return errno;
  out.dev = id.dev, out.ino = id.ino, out.mode = id.mode, out.nlink = id.nlink;
  out.size = id.size;
  out.foreign = OtherMount(id, id_);
  return 0;
}

int HostVolume::Space(int64_t& total, int64_t& free) {
  struct statvfs vfs;
  if (fstatvfs(fd_, &vfs) != 0) return errno;
  total = static_cast<int64_t>(vfs.f_blocks) * static_cast<int64_t>(vfs.f_frsize);
  free = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  return 0;
}

// ---- Reading a directory -----------------------------------------------------

namespace {

// Listings from this size on share their lstat calls with the helper
// thread, in blocks of kStatBlock entries taken in turn.
constexpr size_t kShareFrom = 256;
constexpr size_t kStatBlock = 64;

// Reads the lstat of entries first..last-1 into out (mode 0 where it fails).
void StatEntries(int dirFd, const Listing& l, const std::vector<Listing::Item>& items,
                 size_t first, size_t last, Listing::EntryStat* out) {
  for (size_t i = first; i < last; ++i) {
    struct stat st;
    if (fstatat(dirFd, l.NameAt(items[i]), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    out[i].mode = st.st_mode;
    out[i].SetSize(st.st_size);
  }
}

// The lstat calls of a large listing, in blocks that either thread may
// take.  It owns everything it works on (a copy of the entries, a share of
// the names, results of its own), so that the calling thread never waits
// for a helper that the system has put aside: it does the helper's blocks
// that are not done yet itself.  The helper uses a descriptor of its own on
// the directory, so that the two threads do not contend for one.
struct StatShare final : HelperThread::Job {
  StatShare(const Listing& l, int dirFd)
      : helperFd(openat(dirFd, ".", kDirFlags)),
        items(l.items),
        results(l.items.size()),
        blocks((l.items.size() + kStatBlock - 1) / kStatBlock),
        done(std::make_unique<std::atomic<bool>[]>(blocks)) {
    names.chunks = l.chunks;
  }
  ~StatShare() {
    if (helperFd >= 0) close(helperFd);
  }

  // Takes blocks until none is left; fd is the directory as this thread has it.
  void Take(int fd) {
    for (size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
      StatEntries(fd, names, items, b * kStatBlock, std::min(items.size(), (b + 1) * kStatBlock),
                  results.data());
      done[b].store(true, std::memory_order_release);
    }
  }
  void Run(bool) override {
    if (helperFd >= 0) Take(helperFd);
  }

  const int helperFd;
  Listing names;  // just the chunks
  const std::vector<Listing::Item> items;
  std::vector<Listing::EntryStat> results;
  const size_t blocks;
  std::unique_ptr<std::atomic<bool>[]> done;
  std::atomic<size_t> next{0};
};

// Ends a shared reading of the stats: takes the blocks left, then gives the
// listing every result, doing the blocks the helper has not finished here.
void FinishStats(const std::shared_ptr<StatShare>& share, HelperThread& helper, int dirFd,
                 Listing& out) {
  share->Take(dirFd);
  helper.Leave(share);
  bool all = true;
  for (size_t b = 0; b < share->blocks && all; ++b) all = share->done[b].load(std::memory_order_acquire);
  if (all) {  // the helper touches the results no more
    out.stats = std::move(share->results);
    return;
  }
  const size_t n = out.items.size();
  out.stats.resize(n);
  for (size_t b = 0; b < share->blocks; ++b) {
    const size_t first = b * kStatBlock, last = std::min(n, first + kStatBlock);
    if (share->done[b].load(std::memory_order_acquire)) {
      std::copy(share->results.begin() + first, share->results.begin() + last,
                out.stats.begin() + first);
    } else {
      StatEntries(dirFd, out, out.items, first, last, out.stats.data());
    }
  }
}

// Reads every name of an open directory stream into the listing.
int ReadNames(DIR* dir, Listing& out) {
  size_t room = 0;
  errno = 0;
  while (const dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))))
      out.Add(n, std::strlen(n), e->d_type, room);
    errno = 0;
  }
  return errno;
}

// Reads the names of the directory open at dirFd into the listing, in the
// order the host gives them.  Returns 0 or an errno value.
int ReadDirectory(int dirFd, Listing& out) {
  const int fd = openat(dirFd, ".", kDirFlags);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    close(fd);
    return err;
  }
  const int err = ReadNames(dir, out);
  closedir(dir);
  return err;
}

}  // namespace

// The lstat calls of a large listing are shared with the helper thread and
// run while this thread sorts and hashes the names.
int HostVolume::List(const DirAt& dir, Listing& out, bool statAll,
                     const dosname::NameHasher& hasher, HelperThread* helper) {
  const int dirFd = FdOf(dir);
  if (const int err = ReadDirectory(dirFd, out)) return err;
  out.items.shrink_to_fit();
  const size_t n = out.items.size();
  std::shared_ptr<StatShare> share;
  if (statAll && helper != nullptr && n >= kShareFrom) {
    share = std::make_shared<StatShare>(out, dirFd);
    helper->OfferShared(share);
  }
  std::vector<uint32_t> order = OrderAndHash(out, hasher);
  if (share) {
    FinishStats(share, *helper, dirFd, out);
  } else if (statAll) {
    out.stats.assign(n, {});
    StatEntries(dirFd, out, out.items, 0, n, out.stats.data());
  }
  PlaceInOrder(out, order);
  return 0;
}

// ---- Files ---------------------------------------------------------------------

// Opens a regular file without following a link and without waiting on a
// FIFO; EACCES for anything that is not a regular file.
int HostVolume::OpenFile(const DirAt& dir, const char* name, OpenMode mode, bool trunc,
                         VolumeRef& out) {
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  if (trunc) flags = O_RDWR | O_TRUNC;
  Fd fd(openat(FdOf(dir), name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  struct stat st;
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return EACCES;
  fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  out = VolumeRef(this, fd.Release());
  return 0;
}

int HostVolume::CreateFile(const DirAt& dir, const char* name, VolumeRef& out) {
  const int fd = openat(FdOf(dir), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        0666);
  if (fd < 0) return errno;
  out = VolumeRef(this, fd);
  return 0;
}

int HostVolume::Remove(const DirAt& dir, const char* name) {
  return unlinkat(FdOf(dir), name, 0) == 0 ? 0 : errno;
}

int HostVolume::Rename(const DirAt& fromDir, const char* from, const DirAt& toDir, const char* to,
                       bool replace) {
  return RenameAt(FdOf(fromDir), from, FdOf(toDir), to, replace) == 0 ? 0 : errno;
}

int HostVolume::MayRun(const DirAt& dir, const char* name, const EntryInfo& info) {
  if (!S_ISREG(info.mode) || (info.mode & 0111) == 0) return EACCES;
  return faccessat(FdOf(dir), name, X_OK, AT_EACCESS) == 0 ? 0 : EACCES;
}

int HostVolume::Read(int64_t file, void* buf, uint32_t count, uint32_t& done) {
  while (done < count) {
    const ssize_t n = read(static_cast<int>(file), static_cast<char*>(buf) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

// A full disk stops the writing short, as DOS reports it.
int HostVolume::Write(int64_t file, const void* buf, uint32_t count, uint32_t& done) {
  const int fd = static_cast<int>(file);
  if (count == 0) {
    const off_t pos = lseek(fd, 0, SEEK_CUR);
    return (pos >= 0 && ftruncate(fd, pos) == 0) ? 0 : EACCES;
  }
  while (done < count) {
    const ssize_t n = write(fd, static_cast<const char*>(buf) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

int HostVolume::Seek(int64_t file, int64_t offset, SeekFrom from, int64_t& pos) {
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  const off_t r = lseek(static_cast<int>(file), static_cast<off_t>(offset), whence);
  if (r < 0) return errno;
  pos = r;
  return 0;
}

int HostVolume::Sync(int64_t file) { return fsync(static_cast<int>(file)) == 0 ? 0 : errno; }

// An interrupted close has let go of the descriptor all the same.
int HostVolume::CloseFile(int64_t file) {
  return close(static_cast<int>(file)) == 0 || errno == EINTR ? 0 : errno;
}

int HostVolume::FileId(int64_t file, uint64_t& dev, uint64_t& ino) {
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0) return errno;
  dev = static_cast<uint64_t>(st.st_dev), ino = static_cast<uint64_t>(st.st_ino);
  return 0;
}

int HostVolume::Lock(int64_t file) {
  if (flock(static_cast<int>(file), LOCK_EX | LOCK_NB) == 0) return 0;
  return errno == EWOULDBLOCK ? EWOULDBLOCK : ENOLCK;
}

int HostVolume::RemoveIfSame(const DirAt& dir, const char* name, uint64_t dev, uint64_t ino) {
  return RemoveIfSameFile(FdOf(dir), name, dev, ino);
}

void HostVolume::RemoveAtEnding(const DirAt& dir, const char* name, uint64_t dev, uint64_t ino) {
  if (name == nullptr) {
    KeepAtEnding(FdOf(dir));
  } else {
    pc::RemoveAtEnding(FdOf(dir), name, dev, ino);
  }
}

}  // namespace pc
