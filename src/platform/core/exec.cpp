// Running a program: found by its DOS path, started without a shell, with
// the terminal handed over for the time it runs.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/core/dos_impl.h"
#include "platform/core/machine.h"

extern char** environ;

namespace pc {

namespace {

// The DOS error of a failed start: a file's errors, plus bad format and a
// command line too long for memory.
uint16_t SpawnError(int err) {
  if (err == ENOEXEC) return doserr::BadFormat;
  if (err == E2BIG) return doserr::NotEnoughMemory;
  return DosErrorOf(err, doserr::FileNotFound);
}

// The child's one argument: the host path when the DOS argument (trailing
// blanks removed) names an existing entry of a mapped drive.
std::string ChildArgument(DosFileSystem& dos, std::string_view commandLine) {
  while (!commandLine.empty() && commandLine.back() == ' ') commandLine.remove_suffix(1);
  if (commandLine.empty()) return {};
  std::string host = dos.HostPathOf(commandLine);
  return host.empty() ? std::string(commandLine) : host;
}

// Starts the program with the interrupt and quit keys at their defaults in
// the child, and waits for it while this process ignores them (as DOS lets
// Ctrl-C end the child only).  Returns an errno value, 0 when it ran.
int SpawnAndWait(const std::string& path, const std::string& argument) {
  std::string argv0 = path, arg = argument;
  char* argv[] = {argv0.data(), arg.empty() ? nullptr : arg.data(), nullptr};
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attrs, &defaults);
  posix_spawnattr_setsigmask(&attrs, &none);
  posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, path.c_str(), nullptr, &attrs, argv, environ);
  posix_spawnattr_destroy(&attrs);
  int status = 0;
  while (err == 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return err;
}

// Starts the program at its host path with the command line's one
// argument, the terminal handed over for its run.
uint16_t RunHostProgram(Machine& m, const std::string& path, std::string_view commandLine) {
  const std::string argument = ChildArgument(m.dos, commandLine);
  m.backend->Suspend();
  const int err = SpawnAndWait(path, argument);
  m.backend->Resume();
  return err == 0 ? doserr::Ok : SpawnError(err);
}

// True when the host path is the root or lies below it.
bool Inside(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The link's checks: its directory and its target outside the guarded
// root, the target an executable regular file.
uint16_t CheckLink(const std::string& link, const std::string& guardedRoot) {
  const std::string dir = link.substr(0, link.rfind('/'));
  char real[PATH_MAX];
  if (realpath(link.c_str(), real) == nullptr) return DosErrorOf(errno, doserr::FileNotFound);
  if (!guardedRoot.empty() && (Inside(dir, guardedRoot) || Inside(real, guardedRoot)))
    return doserr::AccessDenied;
  struct stat st;
  if (stat(real, &st) != 0) return DosErrorOf(errno, doserr::FileNotFound);
  if (!S_ISREG(st.st_mode) || access(real, X_OK) != 0) return doserr::AccessDenied;
  return doserr::Ok;
}

// The host path of a symbolic link the DOS path names, or that its "NAME"
// names when it ends in ".EXE"; empty when there is none.
std::string LinkNamedBy(DosFileSystem& dos, std::string_view program) {
  const std::string_view exe = ".EXE";
  std::string candidates[2] = {std::string(program), {}};
  if (program.size() > exe.size()) {
    std::string tail(program.substr(program.size() - exe.size()));
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == exe) candidates[1] = std::string(program.substr(0, program.size() - exe.size()));
  }
  for (const std::string& c : candidates) {
    if (c.empty()) continue;
    const std::string host = dos.HostPathOf(c);
    struct stat st;
    if (!host.empty() && lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return host;
  }
  return {};
}

}  // namespace

uint16_t Exec(Machine& m, std::string_view program, std::string_view commandLine) {
  std::string path;
  if (const uint16_t err = m.dos.ProgramHostPath(program, path)) return err;
  return RunHostProgram(m, path, commandLine);
}

uint16_t PathProgramHostPath(DosFileSystem& dos, std::string_view program, char guarded,
                             std::string& hostPath) {
  const uint16_t direct = dos.ProgramHostPath(program, hostPath);
  if (direct == doserr::Ok) return direct;
  const std::string link = LinkNamedBy(dos, program);
  if (link.empty()) return direct;
  const std::string guardedRoot = dos.HostPathOf(std::string(1, guarded) + ":\\");
  if (const uint16_t err = CheckLink(link, guardedRoot)) return err;
  hostPath = link;  // started by the link's own name, as a shell would
  return doserr::Ok;
}

uint16_t ExecAlongPath(Machine& m, std::string_view program, std::string_view commandLine,
                       char guarded) {
  std::string path;
  if (const uint16_t err = PathProgramHostPath(m.dos, program, guarded, path)) return err;
  return RunHostProgram(m, path, commandLine);
}

}  // namespace pc
