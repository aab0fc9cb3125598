// Running a program: found by its DOS path, started without a shell, with
// the terminal handed over for the time it runs.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "platform/core/machine.h"

extern char** environ;

namespace pc {

namespace {

// The DOS error of a failed start.
uint16_t SpawnError(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: return doserr::FileNotFound;
    case ENOEXEC: return doserr::BadFormat;
    case ENOMEM: case E2BIG: return doserr::NotEnoughMemory;
    default: return doserr::AccessDenied;
  }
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

}  // namespace

uint16_t Exec(Machine& m, std::string_view program, std::string_view commandLine) {
  std::string path;
  if (const uint16_t err = m.dos.ProgramHostPath(program, path)) return err;
  const std::string argument = ChildArgument(m.dos, commandLine);
  m.backend->Suspend();
  const int err = SpawnAndWait(path, argument);
  m.backend->Resume();
  return err == 0 ? doserr::Ok : SpawnError(err);
}

}  // namespace pc
