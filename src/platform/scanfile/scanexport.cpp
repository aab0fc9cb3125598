// Writing an export: the temporary file and its rename, the metadata, and
// the progress line.
#include "platform/scanfile/scanexport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/account.h"
#include "platform/core/ending.h"
#include "platform/scanfile/scancompare.h"
#include "platform/scanfile/scanwriter.h"

namespace scanfile {

namespace {

// One line on standard error, rewritten in place a few times a second.
class ProgressLine : public WalkProgress {
 public:
  bool Wanted() override {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return false;
    last_ = now;
    return true;
  }
  void Entered(const WalkCounts& counts, const std::string& path) override {
    std::string line =
        Grouped(counts.entries) + " entries, " + Grouped(counts.bytes) + " bytes, ";
    std::string shown = pc::ShownHostText(path);
    const size_t room = kWidth > line.size() + 3 ? kWidth - line.size() : 3;
    if (shown.size() > room) {
      size_t cut = shown.size() - (room - 3);
      while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
      shown = "..." + shown.substr(cut);
    }
    line += shown;
    Show(line);
  }
  void Clear() {
    if (shown_ > 0) Show("");
  }

 private:
  static constexpr size_t kWidth = 79;
  void Show(const std::string& line) {
    std::string out = "\r" + line;
    if (line.size() < shown_) out += std::string(shown_ - line.size(), ' ') + "\r" + line;
    shown_ = line.size();
    pc::WriteToStandardError(out + (line.empty() ? "\r" : ""));
  }
  std::chrono::steady_clock::time_point last_{};
  size_t shown_ = 0;
};

ScanMeta MetaOf(const ExportRequest& request) {
  ScanMeta meta;
  meta.progname = request.progname;
  meta.progver = request.progver;
  meta.timestamp = static_cast<int64_t>(std::time(nullptr));
  struct statvfs vfs;
  if (statvfs(request.root.c_str(), &vfs) == 0) {
    meta.hasTotals = true;
    meta.total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    meta.free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }
  return meta;
}

// The scan written to fd; false with the error when it could not be.
bool WriteScan(const ExportRequest& request, int fd, WalkOptions& options, ExportResult& result) {
  ProgressLine progress;
  if (request.progress) options.progress = &progress;
  ScanOutput out(fd);
  JsonScanWriter writer(out);
  writer.Begin(MetaOf(request));
  const bool walked = WalkHost(request.root, writer, options, result.counts, result.error);
  progress.Clear();
  if (!walked) return false;
  writer.End();
  if (!out.Flush()) {
    const std::string shown =
        request.file == "-" ? "standard output" : pc::ShownHostText(request.file);
    result.error = "cannot write " + shown + ": " + std::strerror(out.Error());
    return false;
  }
  return true;
}

struct Target {
  int dirFd = -1;
  std::string base;  // the file's name in its directory
};

bool OpenTarget(const std::string& file, Target& target) {
  const size_t slash = file.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0                ? "/"
                                                      : file.substr(0, slash);
  target.base = slash == std::string::npos ? file : file.substr(slash + 1);
  target.dirFd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return target.dirFd >= 0 && !target.base.empty();
}

// The permissions a new file gets from the umask, as the shell would
// create it.
mode_t CreationMode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

bool ToFile(const ExportRequest& request, ExportResult& result) {
  const std::string shown = pc::ShownHostText(request.file);
  Target target;
  if (!OpenTarget(request.file, target)) {
    result.error = "cannot write " + shown + ": " + std::strerror(errno ? errno : EISDIR);
    if (target.dirFd >= 0) close(target.dirFd);
    return false;
  }
  std::string temp = request.file + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    result.error = "cannot write " + shown + ": " + std::strerror(errno);
    close(target.dirFd);
    return false;
  }
  const std::string tempBase = temp.substr(temp.size() - target.base.size() - 7);
  pc::RemoveAtEnding(target.dirFd, tempBase.c_str(), st.st_dev, st.st_ino);
  fchmod(fd, CreationMode());
  WalkOptions options;
  options.leaveOut.push_back({st.st_dev, st.st_ino});
  struct stat old;
  if (fstatat(target.dirFd, target.base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0)
    options.leaveOut.push_back({old.st_dev, old.st_ino});
  bool ok = WriteScan(request, fd, options, result);
  if (ok && fsync(fd) != 0) {
    result.error = "cannot write " + shown + ": " + std::strerror(errno);
    ok = false;
  }
  ok = close(fd) == 0 && ok;
  if (ok && renameat(target.dirFd, tempBase.c_str(), target.dirFd, target.base.c_str()) != 0) {
    result.error = "cannot write " + shown + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) pc::RemoveIfSameFile(target.dirFd, tempBase.c_str(), st.st_dev, st.st_ino);
  pc::KeepAtEnding(target.dirFd);
  close(target.dirFd);
  return ok;
}

}  // namespace

ExportResult ExportScan(const ExportRequest& request) {
  ExportResult result;
  if (request.file != "-") {
    // A symbolic link the user names is written through, as a shell's
    // redirection would: the file it leads to is replaced, not the link.
    ExportRequest through = request;
    struct stat st;
    if (lstat(request.file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (char* real = realpath(request.file.c_str(), nullptr)) {
        through.file = real;
        std::free(real);
      }
    }
    result.ok = ToFile(through, result);
    return result;
  }
  // Standard output redirected into the tree is no part of it either.
  WalkOptions options;
  struct stat st;
  if (fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode))
    options.leaveOut.push_back({st.st_dev, st.st_ino});
  result.ok = WriteScan(request, STDOUT_FILENO, options, result);
  return result;
}

}  // namespace scanfile
