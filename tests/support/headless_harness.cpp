/*
 * Runs test code or built programs in a forked child and reads back what the child left in
 * temporary files: snapshots split at "----" lines, standard error, and numbered PNG frames, each
 * file removed once read. RunHeadless and RunProgram both pick fresh temporary names, flush stdio
 * before forking, point the child's standard error at the error file and hand the parent's side to
 * Collect, which waits for the child before reading anything. A snapshot is read as 25 text rows
 * followed by attribute rows of two hex digits a cell. MatchesGolden compares it cell by cell with
 * a file in the source tree, or rewrites that file when UPDATE_GOLDEN=1.
 */
#include "headless_harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "forwarding_backend.h"
#include "platform/core/headless.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> SplitSnaps(const std::string& all) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = all.find("----\n", start);
    if (end == std::string::npos) break;
    out.push_back(all.substr(start, end - start));
    // The separator is five characters long; text after the last separator is not returned.
    start = end + 5;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& snap) {
  std::vector<std::string> lines;
  std::stringstream ss(snap);
  std::string line;
  while (std::getline(ss, line)) lines.push_back(line);
  return lines;
}

// Splits a UTF-8 line into its characters.
std::vector<std::string> Utf8Chars(const std::string& line) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    // The sequence length comes from the lead byte, e.g. "é" (0xC3 0xA9) gives n = 2 and becomes
    // one character.
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    chars.push_back(line.substr(i, n));
    i += n;
  }
  return chars;
}

HeadlessResult Collect(pid_t pid, const std::string& snapPath, const std::string& errPath) {
  HeadlessResult r;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number, as shells do, e.g. 139 for
  // signal 11.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.snaps = SplitSnaps(ReadWhole(snapPath));
  r.errors = ReadWhole(errPath);
  // Frames are numbered from 0 and read until the first number with no file.
  for (int n = 0;; ++n) {
    const std::string frame = snapPath + "." + std::to_string(n) + ".png";
    if (!fs::exists(frame)) break;
    r.frames.push_back(ReadWhole(frame));
    std::remove(frame.c_str());
  }
  std::remove(snapPath.c_str());
  std::remove(errPath.c_str());
  return r;
}

// Returns a unique path under /tmp ending in what; no file exists at that path yet.
std::string TempName(const char* what) {
  char buf[] = "/tmp/cvsu-XXXXXX";
  const int fd = mkstemp(buf);
  close(fd);
  unlink(buf);  // only its unique name is kept, with the suffix
  return std::string(buf) + what;
}

// A backend that runs a hook with each key just before handing it on.
class HookedBackend : public ForwardingBackend {
 public:
  HookedBackend(std::unique_ptr<pc::Backend> inner, std::function<void(uint16_t)> hook)
      : ForwardingBackend(std::move(inner)), hook_(std::move(hook)) {}
  bool WaitKey(const pc::Screen& s, const pc::Cursor& c, bool mono, uint16_t& word) override {
    // The hook runs only for a key actually delivered; when the inner backend reports no key, it
    // is not called.
    if (!ForwardingBackend::WaitKey(s, c, mono, word)) return false;
    hook_(word);
    return true;
  }

 private:
  std::function<void(uint16_t)> hook_;
};

// The programs the tests run, headless, in tmux or in a terminal emulator,
// keep their trash and their deletion journal in the build tree, never in
// the home of whoever runs the tests: set before any test starts one.
const bool kHomesInBuildTree = [] {
  // Overwriting (the 1) replaces whatever the runner's environment held; this runs during static
  // initialisation, before main.
  setenv("XDG_DATA_HOME", CVSU_BINARY_DIR "/test-home/data", 1);
  setenv("XDG_STATE_HOME", CVSU_BINARY_DIR "/test-home/state", 1);
  return true;
}();

}  // namespace

HeadlessResult RunHeadless(const std::string& keys, const HeadlessOptions& options,
                           const std::function<void(pc::Machine&)>& body) {
  const std::string snapPath = TempName(".snap"), errPath = TempName(".err");
  // Without the flush, output buffered in the parent would be written a second time by the child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    std::vector<pc::ScriptStep> steps;
    std::string bad;
    // An unknown key ends the child with code 2 and the key's name in the errors.
    if (!pc::ParseKeyScript(keys, steps, bad)) {
      std::fprintf(stderr, "unknown key %s\n", bad.c_str());
      _exit(2);
    }
    pc::MachineConfig config;
    config.startDir = options.startDir;
    config.drives = options.drives;
    config.hostPath = options.hostPath;
    config.mono = options.mono;
    config.fixedClock = pc::ParseClock(options.clock);
    config.deletion = options.deletion;
    std::unique_ptr<pc::Backend> backend = pc::MakeHeadlessBackend(
        std::move(steps), snapPath, options.mono ? pc::GraphicsAdapter::None : options.adapter);
    if (options.beforeKey)
      backend = std::make_unique<HookedBackend>(std::move(backend), options.beforeKey);
    auto* m = new pc::Machine(config, std::move(backend));
    body(*m);
    pc::Exit(*m, 0);
  }
  // Only the parent reaches this line.
  return Collect(pid, snapPath, errPath);
}

HeadlessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& dir, const std::map<std::string, std::string>& env) {
  const std::string snapPath = TempName(".snap"), errPath = TempName(".err");
  // A bare name is taken from the build directory, while one with a slash, such as
  // "/usr/bin/setpriv", is used as given.
  const std::string exe = program.find('/') == std::string::npos
                              ? std::string(CVSU_BINARY_DIR) + "/" + program
                              : program;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    // Standard input and output go to /dev/null, so the program neither reads from nor writes to
    // the runner's terminal.
    const int nul = open("/dev/null", O_RDWR);
    dup2(nul, 0);
    dup2(nul, 1);
    // Codes 126 (directory not entered) and 127 (execve failed) follow the shell's convention.
    if (chdir(dir.c_str()) != 0) _exit(126);
    // A fixed minimal environment; snapPath is the file Collect reads the snapshots from.
    std::vector<std::string> envs = {"PATH=/usr/bin:/bin", "HOME=/tmp", "TERM=dumb",
                                     "CVSU_SNAP=" + snapPath, "CVSU_CLOCK=1991-05-23 21:05"};
    // These pass on the build-tree homes set by kHomesInBuildTree, unless env overrides them
    // below.
    for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      if (const char* value = std::getenv(name)) envs.push_back(std::string(name) + "=" + value);
    }
    for (const auto& [k, v] : env) {
      // An entry of env replaces any earlier one with the same "NAME=" prefix, e.g. {"TERM",
      // "xterm"} removes "TERM=dumb".
      std::erase_if(envs, [&](const std::string& e) { return e.rfind(k + "=", 0) == 0; });
      envs.push_back(k + "=" + v);
    }
    // execve takes non-const arrays; the strings pointed to live until execve replaces the
    // process.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())}, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return Collect(pid, snapPath, errPath);
}

std::vector<std::string> SnapText(const std::string& snap) {
  auto lines = Lines(snap);
  // Keeping 25 lines drops the attribute rows, and a shorter snapshot is padded with empty rows.
  lines.resize(25);
  return lines;
}

std::string SnapChar(const std::string& snap, int col, int row) {
  // Columns and rows count from 1; at() throws when either is out of range.
  const auto chars = Utf8Chars(Lines(snap).at(row - 1));
  return chars.at(col - 1);
}

int SnapAttr(const std::string& snap, int col, int row) {
  // Attribute rows follow the 25 text rows; column 3 reads characters 4 and 5, and "1F" gives 31.
  const std::string line = Lines(snap).at(25 + row - 1);
  return std::stoi(line.substr((col - 1) * 2, 2), nullptr, 16);
}

bool UpdatingGoldens() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

::testing::AssertionResult MatchesGolden(const std::string& snap, const std::string& name) {
  const std::string path = std::string(CVSU_SOURCE_DIR) + "/tests/golden/" + name + ".snap";
  if (UpdatingGoldens()) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << snap;
    return ::testing::AssertionSuccess();
  }
  if (!fs::exists(path)) return ::testing::AssertionFailure() << "no golden file " << path;
  const auto want = Lines(ReadWhole(path)), got = Lines(snap);
  // Cells are compared in row order over 25 by 80; a character missing from a short row reads as
  // "?", and only the first differing cell is reported, with both rows.
  for (int row = 1; row <= 25; ++row) {
    const auto w = Utf8Chars(want.at(row - 1)), g = Utf8Chars(got.at(row - 1));
    for (int col = 1; col <= 80; ++col) {
      const std::string wc = col <= (int)w.size() ? w[col - 1] : "?";
      const std::string gc = col <= (int)g.size() ? g[col - 1] : "?";
      const std::string wa = want.at(24 + row).substr((col - 1) * 2, 2);
      const std::string ga = got.at(24 + row).substr((col - 1) * 2, 2);
      if (wc != gc || wa != ga)
        return ::testing::AssertionFailure()
               << name << ": first difference at column " << col << ", row " << row << ": want '"
               << wc << "' attr " << wa << ", got '" << gc << "' attr " << ga
               << "\n  want row: " << want.at(row - 1) << "\n  got row:  " << got.at(row - 1);
    }
  }
  return ::testing::AssertionSuccess();
}

TempDir::TempDir() {
  char buf[] = "/tmp/cvsu-test-XXXXXX";
  path_ = mkdtemp(buf);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only entries must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
  fs::remove_all(path_, ec);
}

void TempDir::File(const std::string& rel, long long size) const {
  const fs::path p = fs::path(path_) / rel;
  fs::create_directories(p.parent_path());
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // ftruncate extends the empty file to size without writing data; size 0 leaves it empty.
  if (size > 0 && ftruncate(fd, size) != 0) ADD_FAILURE() << "ftruncate " << p;
  close(fd);
}

void TempDir::Dir(const std::string& rel) const { fs::create_directories(fs::path(path_) / rel); }

}  // namespace testing_support
