// The signal handler that restores the terminal.  A handler can reach no
// state but its own, so this file keeps one record of what to restore; the
// handler uses async-signal-safe calls only (write, tcsetattr, sigaction,
// sigprocmask, raise, _exit, and fstatat and unlinkat for the file a save
// leaves unfinished).  After the terminal it writes the program's published
// account to standard error.
#include "platform/term/sigrestore.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "platform/core/account.h"
#include "platform/core/ending.h"

namespace pc {

namespace {

// The signals whose default action ends the process (the real-time ones are
// added at arming).  SIGKILL and SIGSTOP cannot be caught.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT,   SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS,
};

// Signals that tell of a fault in the program itself.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// The handler's own stack, so a stack overflow still gives the terminal back.
constexpr size_t kAltStackBytes = 64 * 1024;

struct RestoreRecord {
  int fd = -1;
  termios saved{};
  std::array<char, 512> escapes{};
  volatile sig_atomic_t escapeLength = 0;
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> caught{};
  alignas(16) std::array<char, kAltStackBytes> altStack{};
  bool armed = false;
};

RestoreRecord record;

bool IsFault(int sig) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), sig) !=
         std::end(kFaultSignals);
}

// Removes the file a save was writing, leaves screen mode, restores the
// modes and ends the process.
void OnSignal(int sig) {
  RemovePendingFile();
  const auto length = static_cast<size_t>(record.escapeLength);
  size_t done = 0;
  while (record.fd >= 0 && done < length) {
    const ssize_t n = write(record.fd, record.escapes.data() + done, length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (record.fd >= 0) tcsetattr(record.fd, TCSANOW, &record.saved);
  WritePublishedAccount();
  if (IsFault(sig) || record.fd < 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
  }
  _exit(128 + sig);
}

// Catches sig while it has its default action (an ignored signal, or one
// with a handler of its own, does not end the process), keeping that action.
void Catch(int sig, const struct sigaction& action) {
  if (sig <= 0 || sig >= NSIG || record.caught[static_cast<size_t>(sig)]) return;
  auto& previous = record.previous[static_cast<size_t>(sig)];
  if (sigaction(sig, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
      previous.sa_handler != SIG_DFL)
    return;
  if (sigaction(sig, &action, nullptr) == 0) record.caught[static_cast<size_t>(sig)] = true;
}

}  // namespace

void ArmSignalRestore(int fd, const termios& saved) {
  record.fd = fd;
  record.saved = saved;
  record.escapeLength = 0;
  stack_t stack{};
  stack.ss_sp = record.altStack.data();
  stack.ss_size = record.altStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_ONSTACK;
  sigfillset(&action.sa_mask);  // one restore at a time
  for (int sig : kEndingSignals) Catch(sig, action);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Catch(sig, action);
  record.armed = true;
}

void SetSignalRestoreEscapes(std::string_view escapes) {
  record.escapeLength = 0;
  const size_t length = std::min(escapes.size(), record.escapes.size());
  std::memcpy(record.escapes.data(), escapes.data(), length);
  record.escapeLength = static_cast<sig_atomic_t>(length);
}

void DisarmSignalRestore() {
  if (!record.armed) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!record.caught[static_cast<size_t>(sig)]) continue;
    sigaction(sig, &record.previous[static_cast<size_t>(sig)], nullptr);
    record.caught[static_cast<size_t>(sig)] = false;
  }
  record.armed = false;
}

namespace {

// The length of the padding mark at text[at] ("$<" digits, an optional
// fraction, then '*' or '/' flags and '>'), or 0 when none starts there.
size_t PaddingMarkLength(std::string_view text, size_t at) {
  if (text.compare(at, 2, "$<") != 0) return 0;
  size_t i = at + 2;
  const auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return 0;
  while (i < text.size() && (text[i] == '*' || text[i] == '/')) ++i;
  if (i >= text.size() || text[i] != '>') return 0;
  return i + 1 - at;
}

}  // namespace

std::string WithoutPadding(std::string_view capability) {
  std::string out;
  for (size_t i = 0; i < capability.size();) {
    const size_t mark = PaddingMarkLength(capability, i);
    if (mark > 0) {
      i += mark;
    } else {
      out += capability[i++];
    }
  }
  return out;
}

}  // namespace pc
