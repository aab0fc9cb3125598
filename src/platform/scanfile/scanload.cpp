// Loading a scan file from a path or standard input.
#include "platform/scanfile/scanload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/account.h"
#include "platform/scanfile/scanreader.h"

namespace scanfile {

namespace {

// Standard input, once the scan has been read from it, becomes the
// terminal the program runs in, if it has one.
void TerminalAsInput() {
  if (isatty(STDIN_FILENO)) return;
  const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return;
  dup2(tty, STDIN_FILENO);
  close(tty);
}

}  // namespace

bool LoadScanFile(const std::string& file, ScanTree& tree, std::string& error) {
  const bool standardInput = file == "-";
  const std::string shown = standardInput ? "standard input" : pc::ShownHostText(file);
  const int fd = standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + shown + ": " + std::strerror(errno);
    return false;
  }
  const ReadResult r = ReadScan(fd, tree);
  if (standardInput) TerminalAsInput();
  else close(fd);
  if (!r.ok) error = shown + ": " + Describe(r);
  return r.ok;
}

}  // namespace scanfile
