// The signal handler that restores the terminal.  A handler can reach no
// state but its own, so this file keeps one record of what to restore; the
// handler uses async-signal-safe calls only (write, tcsetattr, _exit).
#include "platform/term/sigrestore.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace pc {

namespace {

constexpr std::array<int, 4> kSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

struct RestoreRecord {
  int fd = -1;
  termios saved{};
  std::array<char, 512> escapes{};
  volatile sig_atomic_t escapeLength = 0;
  std::array<struct sigaction, kSignals.size()> previous{};
  bool armed = false;
};

RestoreRecord record;

// Leaves screen mode, restores the modes and ends with 128 + sig.
void OnSignal(int sig) {
  const auto length = static_cast<size_t>(record.escapeLength);
  size_t done = 0;
  while (done < length) {
    const ssize_t n = write(record.fd, record.escapes.data() + done, length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(record.fd, TCSANOW, &record.saved);
  _exit(128 + sig);
}

}  // namespace

void ArmSignalRestore(int fd, const termios& saved) {
  record.fd = fd;
  record.saved = saved;
  record.escapeLength = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &record.previous[i]);
    if (record.previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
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
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &record.previous[i], nullptr);
  record.armed = false;
}

}  // namespace pc
