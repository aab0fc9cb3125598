// The deletion journal's lines and its file.
#include "platform/core/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/trash.h"

namespace pc {

namespace {

// Local time as 2026-12-13T08:15:00+01:00.
std::string IsoLocalTime(time_t now) {
  // The struct starts zeroed, so the fields still hold something printable if localtime_r leaves
  // them untouched.
  struct tm local {};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  // tm_gmtoff is the offset east of UTC in seconds. Its sign is printed apart and its size split
  // into hours and minutes: 3600 gives 60 minutes, "+01:00"; -16200 gives 270 minutes, "-04:30".
  const long offset = local.tm_gmtoff;
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(text) + zone;
}

// Makes each missing directory above the file at path, mode 0700.
void MakeParents(const std::string& path) {
  // The search starts at index 1 so the leading slash yields no empty prefix. For "/a/b/j.log" it
  // makes "/a", then "/a/b", never the file itself. Failures such as an existing directory are
  // ignored; the open that follows reports what matters.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

}  // namespace

std::string JournalLine(const JournalEntry& e, time_t now) {
  // A deleted line has four tab-separated fields and a trashed one five.
  std::string line = IsoLocalTime(now) + (e.trashed ? "\ttrashed\t" : "\tdeleted\t") +
                     std::to_string(e.size) + "\t" + PercentEncodedPath(e.hostPath);
  if (e.trashed) line += "\t" + PercentEncodedPath(e.trashedAt);
  return line + "\n";
}

int OpenJournal(const std::string& path, std::string& error) {
  if (path.empty() || path[0] != '/') {
    error = "no place for it (neither XDG_STATE_HOME nor HOME is an absolute path)";
    return -1;
  }
  MakeParents(path);
  // O_APPEND keeps every write at the end of the file. The 0600 mode only applies when the file is
  // created here.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat st;
  // The check runs on the opened descriptor, so it judges what was actually opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = "not a regular file";
    return -1;
  }
  return fd;
}

bool AppendToJournal(int fd, const std::string& line, std::string& error) {
  const ssize_t n = write(fd, line.data(), line.size());
  int err = 0;
  if (n < 0) err = errno;
  else if (static_cast<size_t>(n) != line.size()) err = ENOSPC;
  else if (fsync(fd) != 0) err = errno;
  // The descriptor is closed on every path, so the caller must not use it again. An earlier error
  // wins over one from close, and EINTR from close is not an error.
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) error = std::strerror(err);
  return err == 0;
}

}  // namespace pc
