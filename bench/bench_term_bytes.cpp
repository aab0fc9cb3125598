// Bytes the terminal backend writes: moving a one-row highlight bar on a
// full 80x25 screen, and repainting the whole screen.  The terminal is a
// pseudo-terminal of 80x25 with TERM=xterm-256color, drawn in its 256
// colours (truecolour:0) or in 24-bit colour as under COLORTERM=truecolor
// (truecolour:1); the counters are the bytes of one step.  The time is that
// of the backend's work alone.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "../tests/platform/term/ptyterminal.h"
#include "platform/term/terminal.h"

namespace {

constexpr int kBarLeft = 2, kBarWidth = 58, kBarTop = 4, kBarBottom = 21;
constexpr uint8_t kNormal = 0x1B, kBar = 0x71;

// One 58-character row of a directory map: the tree drawn with line
// characters, the name, bytes, two shares and the file count.
std::string MapRow(int row) {
  static const char* const names[] = {"DOS", "WINDOWS", "SYSTEM", "GAMES", "TC", "BIN", "DATA"};
  std::string tree;
  for (int level = 0; level < row % 4; ++level) tree += "\xB3  ";
  tree += std::string(row % 5 == 0 ? "\xC0" : "\xC3") + "\xC4\xC4" + names[row % 7];
  tree.resize(40, ' ');
  char figures[40];
  std::snprintf(figures, sizeof figures, "%9ld %3d.%d %2d", row * 123457L, row % 60, row % 10,
                (row * 7) % 100);
  return (tree + figures).substr(0, kBarWidth);
}

// A screen like the directory map: frame, map rows, a side panel of
// figures and the hint line; the bar on row barRow.
pc::Screen MapScreen(int barRow) {
  pc::Screen s;
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int col = 1; col <= pc::kCols; ++col) {
      uint8_t ch = ' ';
      if (row == 1 || row == 24) ch = 0xCD;
      else if (col == 1 || col == 80 || col == 60) ch = 0xBA;
      else if (col > 60) ch = static_cast<uint8_t>('0' + (row * 3 + col) % 10);
      s.Char(col, row) = ch;
      s.Attr(col, row) = row == 25 ? 0x71 : kNormal;
    }
    if (row < 2 || row > 23) continue;
    const std::string text = MapRow(row);
    for (size_t i = 0; i < text.size(); ++i)
      s.Char(kBarLeft + static_cast<int>(i), row) = static_cast<uint8_t>(text[i]);
  }
  for (int col = kBarLeft; col < kBarLeft + kBarWidth; ++col) s.Attr(col, barRow) = kBar;
  return s;
}

// The backend on a fresh 80x25 pty, its start-up output read away.
struct Rig {
  term_testing::PtyTerminal pty{80, 25};
  std::unique_ptr<pc::Backend> backend;
  pc::Cursor cursor{.col = 1, .row = 1, .start = 6, .end = 7, .hidden = true};
  explicit Rig(bool trueColour) {
    bool colour = false;
    std::string error;
    pc::TerminalIo io = pty.Io();
    io.trueColour = trueColour;
    backend = pc::OpenTerminalBackend(io, colour, error);
    pty.Drain();
  }
  // Presents a screen; returns the seconds the backend took.
  double Present(const pc::Screen& s) {
    const auto start = std::chrono::steady_clock::now();
    backend->Present(s, cursor, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// The bar moves one row down (the old row back to normal, the new one
// highlighted), bouncing between the top and bottom rows of the list.
void BM_BarMove(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  if (!rig.backend) return state.SkipWithError("no terminal");
  int row = kBarTop, step = 1;
  rig.Present(MapScreen(row));
  rig.pty.Drain();
  size_t bytes = 0, moves = 0;
  for (auto _ : state) {
    if (row + step < kBarTop || row + step > kBarBottom) step = -step;
    row += step;
    state.SetIterationTime(rig.Present(MapScreen(row)));
    bytes += rig.pty.Drain().size();
    ++moves;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(moves);
}
BENCHMARK(BM_BarMove)->ArgName("truecolour")->Arg(0)->Arg(1)->UseManualTime()->Iterations(200);

// Only one row's 58 cells change attribute (the bar appears on a row).
void BM_BarOneRow(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  if (!rig.backend) return state.SkipWithError("no terminal");
  pc::Screen plain = MapScreen(kBarTop), barred = MapScreen(kBarTop + 1);
  for (int col = kBarLeft; col < kBarLeft + kBarWidth; ++col) plain.Attr(col, kBarTop) = kNormal;
  size_t bytes = 0, steps = 0;
  rig.Present(plain);
  rig.pty.Drain();
  for (auto _ : state) {
    state.SetIterationTime(rig.Present(steps % 2 ? plain : barred));
    bytes += rig.pty.Drain().size();
    ++steps;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(steps);
}
BENCHMARK(BM_BarOneRow)->ArgName("truecolour")->Arg(0)->Arg(1)->UseManualTime()->Iterations(200);

// The whole screen sent again, as after a child program gave the terminal
// back (Resume forces a full repaint).
void BM_FullRepaint(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  if (!rig.backend) return state.SkipWithError("no terminal");
  rig.Present(MapScreen(kBarTop));
  size_t bytes = 0, repaints = 0;
  for (auto _ : state) {
    rig.backend->Suspend();
    rig.pty.Drain();
    const auto start = std::chrono::steady_clock::now();
    rig.backend->Resume();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bytes += rig.pty.Drain().size();
    ++repaints;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(repaints);
}
BENCHMARK(BM_FullRepaint)->ArgName("truecolour")->Arg(0)->Arg(1)->UseManualTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
