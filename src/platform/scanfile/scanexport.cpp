// Writing an export: the temporary file and its rename, the metadata, and
// the progress line.
#include "platform/scanfile/scanexport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/account.h"
#include "platform/core/ending.h"
#include "platform/scanfile/progressline.h"
#include "platform/scanfile/scanwriter.h"

namespace scanfile {

namespace {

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
