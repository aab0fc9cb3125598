// A pseudo-terminal for driving the terminal backend in-process: the
// backend gets the slave side; the test reads what it writes, and types
// keys, on the master side.  Used by the tests and the byte benchmark.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/term/terminal.h"

namespace term_testing {

class PtyTerminal {
 public:
  PtyTerminal(int cols, int rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    in_ = fdopen(dup(slave), "r");
    out_ = fdopen(slave, "w");
  }
  ~PtyTerminal() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (master_ >= 0) close(master_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool ok() const { return in_ != nullptr && out_ != nullptr; }

  // The backend's view: an xterm with 256 colours, no signal handlers (the
  // test process keeps its own), every Present shown.
  pc::TerminalIo Io(std::string type = "xterm-256color") const {
    pc::TerminalIo io;
    io.in = in_;
    io.out = out_;
    io.type = std::move(type);
    io.catchSignals = false;
    io.presentIntervalMs = 0;
    return io;
  }

  // Everything the backend wrote so far.  A marker written after it on the
  // same terminal shows where it ends (gives up after 10 s).
  std::string Drain() {
    static constexpr std::string_view marker = "\x01<end of output>\x02";
    std::fflush(out_);
    if (write(fileno(out_), marker.data(), marker.size()) < 0) return {};
    std::string got;
    pollfd p{master_, POLLIN, 0};
    char buf[8192];
    while (got.find(marker) == std::string::npos && poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got.substr(0, got.find(marker));
  }

  // The master side: what the terminal's user sees and types.
  int Master() const { return master_; }

  // Types bytes as the terminal's keyboard would.
  void Type(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) return;
  }

 private:
  int master_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

}  // namespace term_testing
