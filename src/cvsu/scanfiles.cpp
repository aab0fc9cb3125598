// The scan file options: the export and the change report (the drive
// named on the command line walked on the host, written as a scan file or
// compared with one), the imported scan as drive C:, and the rows of the
// CHANGES window.
#include "cvsu/scanfiles.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/core/account.h"
#include "platform/core/dos.h"
#include "platform/core/hostvolume.h"
#include "platform/scanfile/progressline.h"
#include "platform/scanfile/scancompare.h"
#include "platform/scanfile/scanexport.h"
#include "platform/scanfile/scanload.h"
#include "platform/scanfile/scanvolume.h"
#include "platform/term/sigrestore.h"
#include "reports/changes.h"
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

// The scan to compare with OLD: the one imported, or a walk of the drive.
bool NewerScan(const survey::CommandLine& line, scanfile::ScanTree& newer, std::string& error) {
  if (!line.importFile.empty()) return scanfile::LoadScanFile(line.importFile, newer, error);
  const std::string root = ScanRoot(line);
  if (root.empty()) {
    error = "drive " + line.target.substr(0, 1) + ": is not mapped";
    return false;
  }
  scanfile::TreeSink sink;
  scanfile::WalkCounts counts;
  scanfile::ProgressLine progress;
  scanfile::WalkOptions options;
  if (isatty(STDERR_FILENO) == 1) options.progress = &progress;
  const bool walked = scanfile::WalkHost(root, sink, options, counts, error);
  progress.Clear();
  if (!walked) return false;
  newer = sink.Take();
  return true;
}

// "YY/MM/DD", as the map's header writes dates, of a scan's time.
std::string DateOf(int64_t timestamp) {
  const time_t t = static_cast<time_t>(timestamp);
  struct tm local {};
  localtime_r(&t, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_year % 100, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

// The compare's rows as the CHANGES window takes them.
survey::ChangeList ChangesOf(const scanfile::ScanTree& older, const scanfile::ScanTree& newer) {
  survey::ChangeList list;
  list.since = DateOf(older.meta.timestamp);
  for (const scanfile::ChangeRow& r : scanfile::CompareScans(older, newer)) {
    survey::DirChange c;
    c.kind = r.kind == scanfile::ChangeRow::Kind::New        ? survey::DirChange::Kind::New
             : r.kind == scanfile::ChangeRow::Kind::Vanished ? survey::DirChange::Kind::Vanished
                                                             : survey::DirChange::Kind::Changed;
    for (size_t at = 0; at < r.path.size();) {
      const size_t end = std::min(r.path.find('/', at), r.path.size());
      c.path.push_back(r.path.substr(at, end - at));
      at = end + 1;
    }
    c.bytesGrew = r.BytesGrew(), c.bytes = r.BytesChange();
    c.filesGrew = r.FilesGrew(), c.files = r.FilesChange();
    list.rows.push_back(std::move(c));
  }
  return list;
}

// Identities of the scan drive's directories, apart from every host device.
constexpr uint64_t kScanDevice = 0x5343414E00000000ull;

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
  line.importFile = Anchored(line.importFile);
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
  scanfile::ScanTree older, newer;
  std::string error;
  if (!scanfile::LoadScanFile(line.compareFile, older, error)) return Fail(error);
  if (!NewerScan(line, newer, error)) return Fail(error);
  const std::string report = scanfile::ChangeReport(scanfile::CompareScans(older, newer));
  if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
      std::fflush(stdout) != 0)
    return Fail(std::string("cannot write standard output: ") + std::strerror(errno));
  return 0;
}

bool PrepareSurvey(const survey::CommandLine& line, SurveyScans& scans, std::string& error) {
  scanfile::ScanTree newer;
  if (!line.importFile.empty() && !scanfile::LoadScanFile(line.importFile, newer, error))
    return false;
  if (!line.compareFile.empty()) {
    scanfile::ScanTree older;
    if (!scanfile::LoadScanFile(line.compareFile, older, error)) return false;
    if (line.importFile.empty() && !NewerScan(line, newer, error)) return false;
    scans.changes = std::make_shared<survey::ChangeList>(ChangesOf(older, newer));
  }
  if (!line.importFile.empty())
    scans.imported = std::make_unique<scanfile::ScanVolume>(std::move(newer), kScanDevice);
  return true;
}

void UseInSurvey(pc::Machine& m, SurveyScans& scans, survey::MainCommands& commands) {
  if (scans.changes)
    commands.Changes = [changes = scans.changes](survey::Program& p) {
      return reports::ShowChanges(p, *changes);
    };
  if (!scans.imported) return;
  m.dos.Mount('C', std::move(scans.imported));
  if (auto start = pc::HostVolume::Map("", true)) m.dos.Mount('D', std::move(start));
  for (auto* command : {&commands.Summary, &commands.Duplicates}) {
    *command = [run = *command](survey::Program& p) {
      p.SaveDir = "D:\\";
      run(p);
    };
  }
}

}  // namespace cvsu
