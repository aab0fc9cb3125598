// Walks a host directory through the DOS services, as the survey does: find
// first / find next with the mask *.* and attribute 0x3F in every directory,
// entering each subdirectory below the search that found it as it is found.  Prints what it counted, the
// wall time and the peak resident memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/dos.h"

namespace {

struct Totals {
  int64_t dirs = 0, files = 0, bytes = 0;
};

// Counts the files and bytes of the directory whose search rec has just
// found (or of the root, with none), entering each subdirectory from the
// search that found it, as the scan does: the same cost at every depth.
void Walk(pc::DosFileSystem& dos, const pc::SearchRec* parent, Totals& t) {
  pc::SearchRec rec;
  ++t.dirs;
  uint16_t err = parent == nullptr
                     ? dos.FindFirst("C:\\*.*", pc::attr::Any, rec)
                     : dos.FindFirstBelow(*parent, parent->name, "*.*", pc::attr::Any, rec);
  for (; err == 0; err = dos.FindNext(rec)) {
    if ((rec.attr & pc::attr::Directory) == 0) {
      ++t.files;
      t.bytes += rec.size;
    } else if (rec.name != "." && rec.name != "..") {
      Walk(dos, &rec, t);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dos_walk DIRECTORY\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  pc::DosFileSystem dos(argv[1], "");
  Totals t;
  Walk(dos, nullptr, t);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("dirs=%lld files=%lld bytes=%lld seconds=%.3f peak_kib=%ld\n",
              static_cast<long long>(t.dirs), static_cast<long long>(t.files),
              static_cast<long long>(t.bytes), seconds, ru.ru_maxrss);
  return 0;
}
