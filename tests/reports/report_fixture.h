// Helpers for the report tests: the survey program's state on a test
// machine with a scanned tree, small mounted file systems for the failure
// paths, and runs of the built program.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fake_backend.h"
#include "headless_harness.h"
#include "survey/mainscreen.h"
#include "survey/program.h"
#include "survey/scan.h"
#include "survey_runs.h"

namespace reports_test {

// Scans C: of the machine into p and works out its figures for a drive of
// driveTotal bytes with driveFree free.
inline void ScanInto(survey::Program& p, int64_t driveTotal, int64_t driveFree, bool mono) {
  su::InitScreenUtil(p.su, p.m);
  p.MonochromeScreen = mono;
  survey::DosLister lister(p.m.dos);
  survey::ScanState s{p, lister};
  survey::ScanDirectory(s, "C:", "\\*.*", pc::attr::Any);
  pc::Window(p.m, 1, 1, pc::kCols, pc::kRows);
  survey::ComputePercentages(p.dirs, driveTotal);
  survey::FinishTreeLines(p.dirs);
  p.DriveTotal = driveTotal;
  p.DriveFree = driveFree;
}

// The program's state on a test machine whose C: is dir, scanned.
struct Scanned {
  Scanned(const std::string& dir, std::vector<uint16_t> keys, int64_t driveTotal,
          int64_t driveFree, bool mono = false)
      : t(testing_support::MakeTestMachine(std::move(keys), mono, dir)), p(t.m()) {
    ScanInto(p, driveTotal, driveFree, mono);
  }
  testing_support::TestMachine t;
  survey::Program p;
};

// Runs command on the scanned program of a headless machine whose C: is dir,
// over the drawn main screen: one key is read first (script "Snap x ..."
// snaps the map), then the command runs with the rest of the script; the
// final screen comes back as the last snapshot.
inline testing_support::HeadlessResult RunOnMap(const std::string& dir, const std::string& keys,
                                                void (*command)(survey::Program&),
                                                bool mono = false) {
  testing_support::HeadlessOptions options;
  options.startDir = dir;
  options.mono = mono;
  return testing_support::RunHeadless(keys, options, [&](pc::Machine& m) {
    auto p = std::make_unique<survey::Program>(m);
    ScanInto(*p, 33462272, 10240000, mono);
    survey::DrawMainScreen(*p);
    pc::BiosReadKey(m);
    command(*p);
  });
}

// The host names in a directory, sorted.
inline std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file of size bytes at root/rel, with the directories on its way.
inline void PutFile(const std::string& root, const std::string& rel, long long size) {
  const std::filesystem::path path = std::filesystem::path(root) / rel;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(size), 'x');
}

// A tmpfs mounted on dir for the life of the object, when this machine lets
// us mount (ok() tells).
class Tmpfs {
 public:
  Tmpfs(const std::string& dir, const std::string& options, unsigned long flags = 0) : dir_(dir) {
    ok_ = mount("tmpfs", dir.c_str(), "tmpfs", flags, options.c_str()) == 0;
  }
  ~Tmpfs() {
    if (ok_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }
  // Makes the mounted file system read-only.
  bool MakeReadOnly() const {
    return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills the file system up with one file.
  void Fill(const std::string& name) const {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 100000 && out.write(block.data(), block.size()); ++i) {
    }
  }

 private:
  std::string dir_;
  bool ok_ = false;
};

// Text of row y (1-based) of a snapshot.
inline std::string Row(const std::string& snap, int y) {
  return testing_support::SnapText(snap).at(y - 1);
}

// The count characters of a snapshot from (x, y) on, as UTF-8.
inline std::string Cells(const std::string& snap, int x, int y, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += testing_support::SnapChar(snap, x + i, y);
  return s;
}

}  // namespace reports_test
