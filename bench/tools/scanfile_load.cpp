// The scan file benchmark's loader: "scanfile_load FILE" reads a scan file
// into memory as the import does and prints its entry count;
// "scanfile_load OLD NEW" reads two and compares them as --compare does,
// printing the number of changed directories.  Exit 1 on a bad file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/scanfile/scancompare.h"
#include "platform/scanfile/scanreader.h"

namespace {

bool Load(const char* path, scanfile::ScanTree& tree) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    return false;
  }
  const scanfile::ReadResult r = scanfile::ReadScan(fd, tree);
  close(fd);
  if (!r.ok) std::fprintf(stderr, "%s: %s\n", path, scanfile::Describe(r).c_str());
  return r.ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: scanfile_load FILE | scanfile_load OLD NEW\n");
    return 2;
  }
  scanfile::ScanTree older, newer;
  if (!Load(argv[1], older)) return 1;
  if (argc == 2) {
    std::printf("%zu entries\n", older.Size());
    return 0;
  }
  if (!Load(argv[2], newer)) return 1;
  std::printf("%zu changed directories\n", scanfile::CompareScans(older, newer).size());
  return 0;
}
