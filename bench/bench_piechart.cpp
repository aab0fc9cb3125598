// The pie chart's cost on an 80x25 terminal: drawing the chart of 17
// directories on the VGA framebuffer (save, rasterise, restore), and each of
// the terminal's forms of the picture: half-blocks for 80x25, a sixel image
// and a kitty PNG for a 640x480 area, and the PNG alone.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/graph.h"
#include "platform/core/machine.h"
#include "platform/core/pngwrite.h"
#include "platform/core/halfblock.h"
#include "platform/term/kitty.h"
#include "platform/term/sixel.h"
#include "reports/piechart.h"
#include "screenutil/screenutil.h"
#include "survey/program.h"

namespace {

// A VGA machine whose keyboard always has Esc ready; it keeps the last
// framebuffer shown.
class ChartBackend : public pc::Backend {
 public:
  void Present(const pc::Screen&, const pc::Cursor&, bool) override {}
  bool WaitKey(const pc::Screen&, const pc::Cursor&, bool, uint16_t& word) override {
    if (frame) last = *frame;
    word = pc::key::Esc;
    return true;
  }
  bool PollKey(uint16_t&) override { return false; }
  void Bell() override {}
  void Sleep(int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown(const pc::Screen&, bool) override {}
  pc::GraphicsAdapter Graphics() const override { return pc::GraphicsAdapter::Vga; }
  void ShowFrame(const pc::Framebuffer* f) override { frame = f; }
  const pc::Framebuffer* frame = nullptr;
  pc::Framebuffer last;
};

struct Chart {
  std::unique_ptr<pc::Machine> machine;
  ChartBackend* backend = nullptr;
  std::unique_ptr<survey::Program> program;
};

Chart MakeChart() {
  Chart c;
  auto backend = std::make_unique<ChartBackend>();
  c.backend = backend.get();
  pc::MachineConfig config;
  config.startDir = "/tmp";
  c.machine = std::make_unique<pc::Machine>(config, std::move(backend));
  c.program = std::make_unique<survey::Program>(*c.machine);
  su::InitScreenUtil(c.program->su, *c.machine);
  survey::DirTable& t = c.program->dirs;
  t.Count = 17;
  const double values[] = {20, 15, 12, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1.5, 1, 0.25, 0.25};
  for (int i = 1; i <= t.Count; ++i) {
    t.rows[i].TreeText = "\xC3\xC4\xC4" "DIRECTORY" + std::to_string(i);
    t.rows[i].PercentOfUsed = values[i - 1];
  }
  return c;
}

const pc::Framebuffer& ChartFrame() {
  static Chart c = [] {
    Chart chart = MakeChart();
    reports::ShowPieChart(chart.program->su, chart.program->dirs);
    return chart;
  }();
  return c.backend->last;
}

void BM_DrawChart(benchmark::State& state) {
  Chart c = MakeChart();
  for (auto _ : state) reports::ShowPieChart(c.program->su, c.program->dirs);
}
BENCHMARK(BM_DrawChart)->Unit(benchmark::kMillisecond);

void BM_HalfBlocks80x25(benchmark::State& state) {
  const pc::Framebuffer& fb = ChartFrame();
  for (auto _ : state) benchmark::DoNotOptimize(pc::EncodeHalfBlocks(fb, 80, 25));
}
BENCHMARK(BM_HalfBlocks80x25)->Unit(benchmark::kMillisecond);

// A large terminal: the labels' search for free cells grows with the grid.
void BM_HalfBlocks300x100(benchmark::State& state) {
  const pc::Framebuffer& fb = ChartFrame();
  for (auto _ : state) benchmark::DoNotOptimize(pc::EncodeHalfBlocks(fb, 300, 100));
}
BENCHMARK(BM_HalfBlocks300x100)->Unit(benchmark::kMillisecond);

void BM_Sixel640x480(benchmark::State& state) {
  const pc::Framebuffer& fb = ChartFrame();
  size_t bytes = 0;
  for (auto _ : state) bytes = pc::EncodeSixel(fb, 640, 480).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Sixel640x480)->Unit(benchmark::kMillisecond);

// xterm's default 80x25 (6x13 cells): the picture shrunk to 416x312.
void BM_SixelShrunk416x312(benchmark::State& state) {
  const pc::Framebuffer& fb = ChartFrame();
  size_t bytes = 0;
  for (auto _ : state) bytes = pc::EncodeSixel(fb, 416, 312).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SixelShrunk416x312)->Unit(benchmark::kMillisecond);

void BM_KittyPng(benchmark::State& state) {
  const pc::Framebuffer& fb = ChartFrame();
  size_t bytes = 0;
  for (auto _ : state) bytes = pc::EncodeKitty(fb, 64, 24).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KittyPng)->Unit(benchmark::kMillisecond);

void BM_Png(benchmark::State& state) {
  const pc::Framebuffer& fb = ChartFrame();
  for (auto _ : state) benchmark::DoNotOptimize(pc::EncodePng(fb));
}
BENCHMARK(BM_Png)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
