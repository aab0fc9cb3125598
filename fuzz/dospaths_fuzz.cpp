// Fuzzes the DOS path parser and the look-ups behind it on a small fixed
// tree (mixed-case and long host names, a directory, links out of the
// drive).  Parsed components are never empty, ".", ".." or holding a
// separator or trailing blank; a parsed path spelled again parses the same;
// no path of drive C: reaches a host path outside its root.  The input is
// the path; a first byte 0x01 sets the current directory to SUB first.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dos_impl.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string treeRoot;
std::unique_ptr<pc::DosFileSystemImpl> dos;

void RemoveTree() {
  dos.reset();
  std::error_code ec;
  if (!treeRoot.empty()) std::filesystem::remove_all(treeRoot, ec);
}

// The tree drive C: shows.
void MakeTree() {
  char pattern[] = "/tmp/cvsu-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  treeRoot = pattern;
  namespace fs = std::filesystem;
  const fs::path root(treeRoot);
  fs::create_directory(root / "sub");
  for (const char* name : {"README.TXT", "long file name.text", "sub/a.c", "sub/Zo\xc3\xab.txt",
                           "sub/.hidden"}) {
    std::FILE* f = std::fopen((root / name).c_str(), "w");
    if (f == nullptr) std::abort();
    std::fclose(f);
  }
  fs::create_directory_symlink("/", root / "up");
  fs::create_directory_symlink("..", root / "sub" / "parent");
  std::atexit(RemoveTree);
}

bool Canonical(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.back() != ' ' &&
         part.find_first_of("\\/") == std::string::npos;
}

// The parse of a path, checked, and the same parse of its spelling again.
void CheckParse(std::string_view path) {
  pc::Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (dos->Parse(path, drive, parts) != 0) return;
  Check(drive != nullptr);
  std::string again = std::string(1, drive->letter) + ":";
  for (const std::string& part : parts) {
    Check(Canonical(part));
    again += "\\" + part;
  }
  if (parts.empty()) again += "\\";
  pc::Drive* drive2 = nullptr;
  std::vector<std::string> parts2;
  Check(dos->Parse(again, drive2, parts2) == 0 && drive2 == drive && parts2 == parts);
}

// Look-ups on drive C: stay inside its root.
void CheckLookups(std::string_view path) {
  pc::Drive* drive = nullptr;
  std::vector<std::string> parts;
  if (dos->Parse(path, drive, parts) != 0 || drive->letter != 'C') return;
  const std::string host = dos->HostPathOf(path);
  if (!host.empty()) {
    const std::string& root = drive->volume->RootPath();
    Check(host.compare(0, root.size(), root) == 0);
    Check(host.size() == root.size() || host[root.size()] == '/');
  }
  pc::SearchRec rec;
  for (uint16_t err = dos->FindFirst(path, 0x37, rec); err == 0; err = dos->FindNext(rec))
    Check(!rec.name.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeTree();
  dos = std::make_unique<pc::DosFileSystemImpl>(treeRoot, "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  pc::Drive* c = dos->DriveOf('C');
  c->cwd.clear();
  if (!path.empty() && path[0] == '\x01') {
    c->cwd = {"SUB"};
    path.remove_prefix(1);
  }
  CheckParse(path);
  CheckLookups(path);
  return 0;
}
