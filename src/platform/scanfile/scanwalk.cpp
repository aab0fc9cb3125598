// The host walk of a scan: directories read with openat from the one
// above, entries stat'ed without following links, mount points left out.
#include "platform/scanfile/scanwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace scanfile {

namespace {

// The directories kept open on the way down; those above them are opened
// again from the nearest open one when the walk comes back to them.
constexpr size_t kOpenDirectories = 128;
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Names are stat'ed a chunk at a time, a large chunk's second half by a
// second thread, so that memory stays that of one chunk of results.
constexpr size_t kStatChunk = 4096, kParallelFrom = 256;
constexpr unsigned kStatMask =
    STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MNT_ID;

bool StatAt(int fd, const char* name, struct statx& sx) {
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == 0 ? AT_EMPTY_PATH : 0);
  return statx(fd, name, flags, kStatMask, &sx) == 0;
}

uint64_t DevOf(const struct statx& sx) { return makedev(sx.stx_dev_major, sx.stx_dev_minor); }

EntryInfo InfoOf(const struct statx& sx, std::string_view name) {
  EntryInfo info;
  info.name = name;
  info.asize = sx.stx_size;
  info.dsize = sx.stx_blocks * 512;
  info.ino = sx.stx_ino;
  info.dev = DevOf(sx);
  info.nlink = sx.stx_nlink;
  if (S_ISDIR(sx.stx_mode)) {
    info.flags |= flag::Directory | flag::HasDev;
  } else {
    if (!S_ISREG(sx.stx_mode)) info.flags |= flag::NotRegular;
    if (sx.stx_nlink > 1) info.flags |= flag::HardLink | flag::HasIno | flag::HasNlink;
  }
  return info;
}

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The names in the directory open at fd, in the order it gives them, end
// to end in names, each ending with a NUL; false when the directory cannot
// be read to its end.
bool ReadNames(int fd, std::string& names) {
  names.clear();
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
  if (dir == nullptr) {
    if (own >= 0) close(own);
    return false;
  }
  bool ok = true;
  for (;;) {
    errno = 0;
    const dirent* e = readdir(dir);
    if (e == nullptr) {
      ok = errno == 0;
      break;
    }
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.append(e->d_name, std::strlen(e->d_name) + 1);
  }
  closedir(dir);
  return ok;
}

struct Frame {
  int fd = -1;
  std::string name;
  uint64_t dev = 0, ino = 0;
  std::vector<std::string> subdirs;  // still to visit
  size_t next = 0;
};

class Walker {
 public:
  Walker(ScanSink& sink, const WalkOptions& options, WalkCounts& counts)
      : sink_(sink), options_(options), counts_(counts) {}
  ~Walker() {
    for (Frame& f : frames_) Close(f.fd);
  }
  bool Run(const std::string& root, std::string& error);

 private:
  bool Foreign(const struct statx& sx) const {
    return DevOf(sx) != rootDev_ || (rootMnt_ != 0 && (sx.stx_mask & STATX_MNT_ID) &&
                                     sx.stx_mnt_id != rootMnt_);
  }
  bool LeftOut(const struct statx& sx) const {
    const std::pair<uint64_t, uint64_t> id{DevOf(sx), sx.stx_ino};
    return std::find(options_.leaveOut.begin(), options_.leaveOut.end(), id) !=
           options_.leaveOut.end();
  }
  void Visit(Frame& frame, const struct statx& self);
  void Entry(Frame& frame, std::string_view name);
  void Entry(Frame& frame, std::string_view name, const struct statx& sx);
  void StatChunk(int fd);
  void HandOn(Frame& frame);
  void Unreadable(const struct statx& sx, std::string_view name);
  void Enter(int parentFd, const std::string& name);
  bool Reopen(size_t level);
  void Push(Frame frame);
  std::string PathTo(size_t level) const;

  ScanSink& sink_;
  const WalkOptions& options_;
  WalkCounts& counts_;
  std::vector<Frame> frames_;
  std::string names_;  // of the directory being listed, kept for the next
  std::vector<std::string_view> chunk_;  // names of names_ about to be stat'ed
  std::vector<struct statx> stats_;      // their results
  std::vector<char> stated_;             // whether each could be stat'ed
  std::string rootPath_;
  uint64_t rootDev_ = 0, rootMnt_ = 0;
};

std::string Walker::PathTo(size_t level) const {
  std::string path = rootPath_;
  for (size_t i = 1; i <= level && i < frames_.size(); ++i) {
    if (path.empty() || path.back() != '/') path += '/';
    path += frames_[i].name;
  }
  return path;
}

void Walker::Unreadable(const struct statx& sx, std::string_view name) {
  EntryInfo info = InfoOf(sx, name);
  info.flags |= flag::ReadError;
  ++counts_.unreadable;
  ++counts_.entries;
  if (info.flags & flag::Directory) {
    sink_.OpenDirectory(info);
    sink_.CloseDirectory();
  } else {
    sink_.File(info);
  }
}

// One entry of the directory of frame: a file handed on now, a mount point
// handed on left out, a subdirectory kept for later.
void Walker::Entry(Frame& frame, std::string_view name) {
  struct statx sx;
  if (StatAt(frame.fd, name.data(), sx)) Entry(frame, name, sx);  // else gone meanwhile
}

void Walker::Entry(Frame& frame, std::string_view name, const struct statx& sx) {
  if (LeftOut(sx)) return;
  if (!S_ISDIR(sx.stx_mode)) {
    sink_.File(InfoOf(sx, name));
    ++counts_.entries;
    counts_.bytes += sx.stx_size;
  } else if (Foreign(sx)) {
    EntryInfo info = InfoOf(sx, name);
    info.excluded = Excluded::OtherFs;
    ++counts_.entries;
    sink_.OpenDirectory(info);
    sink_.CloseDirectory();
  } else {
    frame.subdirs.emplace_back(name);
  }
}

// Lists the directory of frame (open, stat'ed as self) and hands it on.
void Walker::Visit(Frame& frame, const struct statx& self) {
  const bool read = ReadNames(frame.fd, names_);
  EntryInfo info = InfoOf(self, frames_.size() == 1 ? std::string_view(rootPath_) : frame.name);
  if (!read) {
    info.flags |= flag::ReadError;
    ++counts_.unreadable;
  }
  ++counts_.entries;
  sink_.OpenDirectory(info);
  if (options_.progress != nullptr && options_.progress->Wanted())
    options_.progress->Entered(counts_, PathTo(frames_.size() - 1));
  for (size_t at = 0; at < names_.size();) {
    const size_t end = names_.find('\0', at);
    chunk_.push_back(std::string_view(names_).substr(at, end - at));
    if (chunk_.size() == kStatChunk) HandOn(frame);
    at = end + 1;
  }
  HandOn(frame);
}

// Stat's the names of chunk_ in the directory open at fd (each name ends in
// a NUL in names_), the second half of a large chunk by a second thread
// when one can be started.
void Walker::StatChunk(int fd) {
  stats_.resize(chunk_.size());
  stated_.assign(chunk_.size(), 0);
  const auto range = [this, fd](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) stated_[i] = StatAt(fd, chunk_[i].data(), stats_[i]);
  };
  size_t half = chunk_.size();
  std::thread second;
  if (chunk_.size() >= kParallelFrom) {
    try {
      second = std::thread(range, chunk_.size() / 2, chunk_.size());
      half = chunk_.size() / 2;
    } catch (const std::system_error&) {  // no thread to be had: all in this one
    }
  }
  range(0, half);
  if (second.joinable()) second.join();
}

// Hands on the entries of chunk_, in order, and empties it.
void Walker::HandOn(Frame& frame) {
  StatChunk(frame.fd);
  for (size_t i = 0; i < chunk_.size(); ++i)
    if (stated_[i]) Entry(frame, chunk_[i], stats_[i]);  // else gone meanwhile
  chunk_.clear();
}

void Walker::Push(Frame frame) {
  frames_.push_back(std::move(frame));
  const size_t n = frames_.size() - 1;
  if (n > kOpenDirectories) Close(frames_[n - kOpenDirectories].fd);
}

void Walker::Enter(int parentFd, const std::string& name) {
  struct statx sx;
  const int fd = openat(parentFd, name.c_str(), kDirFlags);
  if (fd < 0) {
    // Gone, or no directory any more: nothing to tell.  Else unreadable.
    if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP && StatAt(parentFd, name.c_str(), sx))
      Unreadable(sx, name);
    return;
  }
  if (!StatAt(fd, "", sx) || Foreign(sx) || LeftOut(sx)) {
    close(fd);
    if (Foreign(sx)) Entry(frames_.back(), name.c_str());  // mounted meanwhile: left out
    return;
  }
  Frame frame;
  frame.fd = fd, frame.name = name, frame.dev = DevOf(sx), frame.ino = sx.stx_ino;
  Push(std::move(frame));
  Visit(frames_.back(), sx);
}

// Opens the directory at level again from the nearest one still open,
// checking that each on the way still is the one the walk saw; keeps the
// last kOpenDirectories of them open.  False when one has gone.
bool Walker::Reopen(size_t level) {
  if (frames_[level].fd >= 0) return true;
  size_t from = level;
  while (frames_[from].fd < 0) --from;  // the root stays open
  for (size_t j = from + 1; j <= level; ++j) {
    Frame& f = frames_[j];
    struct statx sx;
    f.fd = openat(frames_[j - 1].fd, f.name.c_str(), kDirFlags);
    const bool same =
        f.fd >= 0 && StatAt(f.fd, "", sx) && DevOf(sx) == f.dev && sx.stx_ino == f.ino;
    if (j > from + 1 && j + kOpenDirectories <= level) Close(frames_[j - 1].fd);
    if (!same) {
      Close(f.fd);
      return false;
    }
  }
  return true;
}

bool Walker::Run(const std::string& root, std::string& error) {
  char real[PATH_MAX];
  rootPath_ = realpath(root.c_str(), real) != nullptr ? std::string(real) : root;
  struct statx sx;
  Frame top;
  top.fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top.fd < 0 || !StatAt(top.fd, "", sx)) {
    error = std::string("cannot read ") + root + ": " + std::strerror(errno);
    Close(top.fd);
    return false;
  }
  rootDev_ = DevOf(sx);
  rootMnt_ = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
  top.dev = rootDev_, top.ino = sx.stx_ino;
  frames_.push_back(std::move(top));
  Visit(frames_.back(), sx);
  while (!frames_.empty()) {
    Frame& f = frames_.back();
    if (f.next == f.subdirs.size()) {
      sink_.CloseDirectory();
      Close(f.fd);
      frames_.pop_back();
      continue;
    }
    const std::string name = std::move(f.subdirs[f.next++]);
    if (!Reopen(frames_.size() - 1)) {
      f.next = f.subdirs.size();  // gone: the rest of it with it
      continue;
    }
    Enter(f.fd, name);
  }
  return true;
}

}  // namespace

bool WalkHost(const std::string& root, ScanSink& sink, const WalkOptions& options,
              WalkCounts& counts, std::string& error) {
  Walker walker(sink, options, counts);
  return walker.Run(root, error);
}

}  // namespace scanfile
