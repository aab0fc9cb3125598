// The export and the change report: the drive named on the command line
// walked on the host, written as a scan file or compared with one.
#include "cvsu/scanfiles.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/account.h"
#include "platform/core/dos.h"
#include "platform/scanfile/scancompare.h"
#include "platform/scanfile/scanexport.h"
#include "platform/scanfile/scanreader.h"
#include "platform/term/sigrestore.h"
#include "survey/usage.h"

namespace cvsu {

namespace {

int Fail(const std::string& message) {
  pc::WriteToStandardError("cvsu: " + message + "\n");
  return 1;
}

// The host directory to scan: a drive's root, or the current directory,
// which a directory argument has become.  Empty when the drive is none.
std::string ScanRoot(const survey::CommandLine& line) {
  if (!survey::IsDriveArgument(line.target)) return ".";
  const char* drives = std::getenv("CVSU_DRIVES");
  pc::DosFileSystem dos("", drives ? drives : "");
  return dos.HostPathOf(std::string(1, line.target[0]) + ":\\");
}

// "2.33" from the version line "cvsu 2.33".
std::string Version() {
  std::string v = survey::kVersionLine;
  v = v.substr(v.find(' ') + 1);
  while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
  return v;
}

bool ReadOld(const std::string& file, scanfile::ScanTree& tree, std::string& error) {
  const int fd = file == "-" ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + pc::ShownHostText(file) + ": " + std::strerror(errno);
    return false;
  }
  const scanfile::ReadResult r = scanfile::ReadScan(fd, tree);
  if (fd != STDIN_FILENO) close(fd);
  if (!r.ok) error = pc::ShownHostText(file) + ": " + scanfile::Describe(r);
  return r.ok;
}

std::string Anchored(const std::string& file) {
  if (file.empty() || file == "-" || file[0] == '/') return file;
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) return file;
  std::string path = std::string(here) + "/" + file;
  std::free(here);
  return path;
}

}  // namespace

void AnchorFiles(survey::CommandLine& line) {
  line.exportFile = Anchored(line.exportFile);
  line.compareFile = Anchored(line.compareFile);
}

int RunExport(const survey::CommandLine& line) {
  scanfile::ExportRequest request;
  request.root = ScanRoot(line);
  if (request.root.empty()) return Fail("drive " + line.target.substr(0, 1) + ": is not mapped");
  request.file = line.exportFile;
  request.progname = "cvsu";
  request.progver = Version();
  request.progress = isatty(STDERR_FILENO) == 1;
  // Ending by a signal takes the unfinished file with it.
  pc::ArmSignalRestore(-1, termios{});
  const scanfile::ExportResult result = scanfile::ExportScan(request);
  pc::DisarmSignalRestore();
  if (!result.ok) return Fail(result.error);
  if (result.counts.unreadable > 0) {
    const std::string where =
        line.exportFile == "-" ? "the export" : pc::ShownHostText(line.exportFile);
    const uint64_t n = result.counts.unreadable;
    pc::WriteToStandardError("cvsu: " + std::to_string(n) +
                             (n == 1 ? " entry could not be read; it is marked so in "
                                     : " entries could not be read; they are marked so in ") +
                             where + "\n");
  }
  return 0;
}

int RunCompareReport(const survey::CommandLine& line) {
  scanfile::ScanTree older;
  std::string error;
  if (!ReadOld(line.compareFile, older, error)) return Fail(error);
  const std::string root = ScanRoot(line);
  if (root.empty()) return Fail("drive " + line.target.substr(0, 1) + ": is not mapped");
  scanfile::TreeSink sink;
  scanfile::WalkCounts counts;
  if (!scanfile::WalkHost(root, sink, scanfile::WalkOptions(), counts, error)) return Fail(error);
  const scanfile::ScanTree newer = sink.Take();
  const std::string report = scanfile::ChangeReport(scanfile::CompareScans(older, newer));
  if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
      std::fflush(stdout) != 0)
    return Fail(std::string("cannot write standard output: ") + std::strerror(errno));
  return 0;
}

}  // namespace cvsu
