// The pie chart in a real terminal emulator: xterm on a virtual X display of
// its own (Xvfb picks a free one and tells it through -displayfd), keys
// typed with xdotool, the window's pixels read with xwd.  Once as a VT340
// (sixel), once plain (half-blocks): the chart's frame has all four edges,
// the title's green stands where it belongs and nowhere else, Esc brings the
// map back pixel for pixel, and after the program the shell's screen is
// back.  The set-up script installs all of these: a missing one fails.
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "headless_harness.h"
#include "shell_output.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window's pixels as 0xRRGGBB, rows from the top.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  bool operator==(const Shot&) const = default;
};

uint32_t BigEndian(const std::string& d, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 8 |
         static_cast<uint8_t>(d[at + 3]);
}

// A 24-bit TrueColor XWD dump (what xwd writes from Xvfb at depth 24).
bool DecodeXwd(const std::string& d, Shot& s) {
  if (d.size() < 100) return false;
  const uint32_t header = BigEndian(d, 0), width = BigEndian(d, 16), height = BigEndian(d, 20);
  const uint32_t byteOrder = BigEndian(d, 28), bpp = BigEndian(d, 44), stride = BigEndian(d, 48);
  const uint32_t colours = BigEndian(d, 76);
  const size_t at = header + static_cast<size_t>(colours) * 12;
  if (bpp != 32 || width > 4096 || height > 4096 || d.size() < at + size_t{stride} * height)
    return false;
  s.w = static_cast<int>(width);
  s.h = static_cast<int>(height);
  s.px.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const size_t p = at + size_t{y} * stride + size_t{x} * 4;
      const uint32_t v = byteOrder == 0 ? (static_cast<uint8_t>(d[p + 3]) << 24 |
                                           static_cast<uint8_t>(d[p + 2]) << 16 |
                                           static_cast<uint8_t>(d[p + 1]) << 8 |
                                           static_cast<uint8_t>(d[p]))
                                        : BigEndian(d, p);
      s.px[size_t{y} * width + x] = v & 0xFFFFFF;
    }
  return true;
}

std::string Output(const std::string& cmd) { return testing_support::ShellOutput(cmd).out; }

// The picture as an RGB PNG, to look at when a test fails.
void WritePng(const Shot& s, const std::string& path) {
  std::vector<uint8_t> rgb;
  for (uint32_t v : s.px) rgb.insert(rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(s.w);
  img.height = static_cast<png_uint_32>(s.h);
  img.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr);
}

pid_t Spawn(const std::vector<std::string>& args, const std::function<void()>& inChild) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  inChild();
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 1);
  dup2(null, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// An X server of its own; display() is empty when it did not start.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                  "-nolisten", "tcp", "-br"},
                 [&] { close(fds[0]); });
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 5000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() { End(pid_); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// xterm at 80x25 in its default font, running a script in dir.
class XTerm {
 public:
  XTerm(const VirtualDisplay& x, const std::string& dir, bool vt340) : x_(x), dir_(dir) {
    std::vector<std::string> args = {"xterm"};
    if (vt340) args.insert(args.end(), {"-ti", "vt340"});
    args.insert(args.end(), {"-tn", "xterm-256color", "-geometry", "80x25+0+0", "-e", "bash",
                             "--norc", "--noprofile", dir + "/run.sh"});
    pid_ = Spawn(args, [&] {
      setenv("DISPLAY", x.display().c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("CVSU_CLOCK", "1991-05-23 21:05", 1);
      for (const char* v : {"TMUX", "STY", "COLORTERM", "NO_COLOR", "CVSU_ADAPTER", "CVSU_KEYS"})
        unsetenv(v);
      if (chdir(dir.c_str()) != 0) _exit(126);
    });
  }
  ~XTerm() { End(pid_); }

  // The window's id, which the script writes out at its start.
  bool Started() {
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
      std::ifstream in(dir_ + "/wid");
      if (in >> window_ && !window_.empty()) {
        Do("mousemove 40 40");  // keys go to the window under the pointer
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Do(const std::string& xdotool) {
    const std::string cmd = "DISPLAY=" + x_.display() + " xdotool " + xdotool;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  Shot Grab() {
    Shot s;
    DecodeXwd(Output("DISPLAY=" + x_.display() + " xwd -silent -id " + window_), s);
    return s;
  }
  // The window once it has stood still (two grabs alike) and ok says yes;
  // the last grab when that does not come within the time limit.
  Shot Settled(const std::function<bool(const Shot&)>& ok, bool& reached) {
    Shot last = Grab();
    for (auto end = Clock::now() + std::chrono::seconds(8); Clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      Shot now = Grab();
      const bool still = now == last && now.w > 0;
      last = std::move(now);
      if (still && ok(last)) {
        reached = true;
        return last;
      }
    }
    reached = false;
    return last;
  }

 private:
  const VirtualDisplay& x_;
  std::string dir_, window_;
  pid_t pid_ = -1;
};

int R(uint32_t v) { return static_cast<int>(v >> 16 & 255); }
int G(uint32_t v) { return static_cast<int>(v >> 8 & 255); }
int B(uint32_t v) { return static_cast<int>(v & 255); }
bool White(uint32_t v) { return R(v) > 220 && G(v) > 220 && B(v) > 220; }
bool Black(uint32_t v) { return R(v) < 40 && G(v) < 40 && B(v) < 40; }
bool Green(uint32_t v) { return G(v) > 130 && R(v) < 90 && B(v) < 90; }
bool MapBlue(uint32_t v) { return B(v) > 100 && R(v) < 60 && G(v) < 60; }

// The 80x25 text area inside the window.
struct Area {
  int x, y, cw, ch;
  explicit Area(const Shot& s) : cw(s.w / 80), ch(s.h / 25) {
    x = (s.w - 80 * cw) / 2;
    y = (s.h - 25 * ch) / 2;
  }
};

int Count(const Shot& s, const std::function<bool(uint32_t)>& is) {
  int n = 0;
  for (uint32_t v : s.px) n += is(v);
  return n;
}

// The chart's border: four edges, whole but for the title in half-blocks;
// the title's green on top and nowhere else; black around the picture.
void CheckChart(const Shot& s, bool sixel) {
  const Area a(s);
  const int right = a.x + 80 * a.cw - 1, bottom = a.y + 25 * a.ch - 1, midY = a.y + 12 * a.ch;
  int x0 = a.x, x1 = right, y0 = a.y, y1 = bottom;
  while (x0 < right && !White(s.At(x0, midY))) ++x0;
  while (x1 > x0 && !White(s.At(x1, midY))) --x1;
  const int probe = x0 + (x1 - x0) / 10;
  while (y0 < bottom && !White(s.At(probe, y0))) ++y0;
  while (y1 > y0 && !White(s.At(probe, y1))) --y1;
  ASSERT_GT(x1 - x0, 60 * a.cw) << "no frame across the picture";
  ASSERT_GT(y1 - y0, 18 * a.ch) << "no frame down the picture";
  auto share = [&](bool across, int at, int from, int to) {
    int n = 0;
    for (int i = from; i <= to; ++i) n += White(across ? s.At(i, at) : s.At(at, i));
    return static_cast<double>(n) / (to - from + 1);
  };
  EXPECT_GE(share(true, y0, x0, x1), sixel ? 0.97 : 0.6) << "top edge";
  EXPECT_GE(share(true, y1, x0, x1), 0.97) << "bottom edge";
  EXPECT_GE(share(false, x0, y0, y1), 0.97) << "left edge";
  EXPECT_GE(share(false, x1, y0, y1), 0.97) << "right edge";

  int gx0 = s.w, gx1 = -1, gy0 = s.h, gy1 = -1;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (Green(s.At(x, y))) {
        gx0 = std::min(gx0, x);
        gx1 = std::max(gx1, x);
        gy0 = std::min(gy0, y);
        gy1 = std::max(gy1, y);
      }
  ASSERT_GE(gx1, 0) << "no title";
  EXPECT_GT(gx0, x0 + (x1 - x0) / 4);
  EXPECT_LT(gx1, x0 + 7 * (x1 - x0) / 8);
  EXPECT_LT(gy1, sixel ? y0 + (y1 - y0) / 12 : a.y + a.ch) << "green below the title";

  if (sixel) {  // the columns left of the picture and the last row: black
    for (int y = a.y; y <= bottom; ++y)
      for (int x = a.x; x < x0; ++x) ASSERT_TRUE(Black(s.At(x, y))) << x << "," << y;
    for (int y = bottom - a.ch + 1; y <= bottom; ++y)
      for (int x = a.x; x <= right; ++x) ASSERT_TRUE(Black(s.At(x, y))) << x << "," << y;
  }
}

// The rows of the text area from row `from` to row `to` alike in both.
bool RowsAlike(const Shot& a, const Shot& b, int from, int to) {
  const Area area(a);
  if (a.w != b.w || a.h != b.h) return false;
  for (int y = area.y + from * area.ch; y < area.y + (to + 1) * area.ch; ++y)
    for (int x = 0; x < a.w; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

void RunChartInXterm(bool vt340) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
  testing_support::TempDir dir;
  dir.File("fix/DOS/A.EXE", 60000);
  dir.File("fix/B.TXT", 30000);
  std::ofstream(dir.path() + "/run.sh")
      << "printf '\\033[44mBEFORE\\033[0m\\n'\n"
      << "echo \"$WINDOWID\" > wid\n"
      << "read x\n"
      << "cd fix && " << CVSU_BINARY_DIR << "/cvsu\n"
      << "printf 'AFTER\\n'\n"
      << "read y\n";
  XTerm term(x, dir.path(), vt340);
  ASSERT_TRUE(term.Started()) << "xterm did not start";
  const std::string tag = std::string(CVSU_BINARY_DIR) + "/xterm-" + (vt340 ? "sixel" : "plain");
  bool reached = false;
  auto fail = [&](const Shot& s, const std::string& what) {
    WritePng(s, tag + "-" + what + ".png");
    return "see " + tag + "-" + what + ".png";
  };

  const Shot shell = term.Settled([](const Shot& s) { return Count(s, MapBlue) > 0; }, reached);
  ASSERT_TRUE(reached) << fail(shell, "shell");
  term.Do("key Return");
  const Shot title = term.Settled([&](const Shot& s) { return !(s == shell); }, reached);
  ASSERT_TRUE(reached) << fail(title, "title");
  term.Do("key Return");
  const Shot map =
      term.Settled([&](const Shot& s) { return Count(s, MapBlue) > s.w * s.h / 2; }, reached);
  ASSERT_TRUE(reached) << fail(map, "map");

  term.Do("key F4");
  const Shot chart = term.Settled([](const Shot& s) { return Count(s, Green) > 20; }, reached);
  ASSERT_TRUE(reached) << fail(chart, "chart");
  WritePng(chart, tag + "-chart.png");
  CheckChart(chart, vt340);
  if (::testing::Test::HasFailure()) ADD_FAILURE() << fail(chart, "chart");

  term.Do("key Escape");
  const Shot back = term.Settled([&](const Shot& s) { return s == map; }, reached);
  EXPECT_TRUE(reached) << "the map did not come back as it was: " << fail(back, "back");

  term.Do("key Escape");
  const Shot after = term.Settled(
      [&](const Shot& s) { return RowsAlike(s, shell, 0, 0) && !RowsAlike(s, map, 0, 24); },
      reached);
  EXPECT_TRUE(reached) << "the shell's screen did not come back: " << fail(after, "after");
  // Below the shell's few lines nothing but its background, as before.
  EXPECT_TRUE(RowsAlike(after, shell, 4, 24)) << fail(after, "after");
  term.Do("key Return");
}

TEST(PieChartInXterm, SixelInAVt340) { RunChartInXterm(true); }

TEST(PieChartInXterm, HalfBlocksInAPlainXterm) { RunChartInXterm(false); }

}  // namespace
