// The text screen in 24-bit colour, tested by playing the bytes on a small
// terminal model: every cell shows its character in the exact palette
// colours, a change sends only what changed, and the terminal's limits
// (no erase in the background colour, a last cell that scrolls) are kept.
#include "platform/term/truecolour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/graphics.h"

namespace {

constexpr int kLines = 30, kColumns = 90;
constexpr int kTop = 2, kLeft = 5;

struct Cell {
  std::string ch = "?";  // "?" never drawn
  int64_t fg = -1, bg = -1;
  bool blink = false;
};

// A terminal that understands what the encoder sends: CUP, CUF, ECH, SGR
// (0, 5, 25, 38;2, 48;2) and UTF-8 text.
class TerminalModel {
 public:
  TerminalModel() : cells_(kLines, std::vector<Cell>(kColumns)) {}

  void Play(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] != '\x1b') {
        size_t n = 1;
        while (i + n < bytes.size() && (static_cast<uint8_t>(bytes[i + n]) & 0xC0) == 0x80) ++n;
        Put(bytes.substr(i, n));
        i += n;
        continue;
      }
      ASSERT_EQ(bytes[i + 1], '[') << i;
      size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] == ';' || isdigit(static_cast<uint8_t>(bytes[end]))))
        ++end;
      ASSERT_LT(end, bytes.size());
      Control(bytes[end], Numbers(bytes.substr(i + 2, end - i - 2)));
      i = end + 1;
    }
  }
  const Cell& At(int row, int col) const { return cells_[row][col]; }

 private:
  static std::vector<int64_t> Numbers(const std::string& s) {
    std::vector<int64_t> out{0};
    for (char c : s) {
      if (c == ';') out.push_back(0);
      else out.back() = out.back() * 10 + (c - '0');
    }
    return out;
  }
  void Put(const std::string& ch) {
    ASSERT_LT(col_, kColumns);
    cells_[row_][col_] = {ch, pen_.fg, pen_.bg, pen_.blink};
    ++col_;
  }
  void Control(char final, const std::vector<int64_t>& p) {
    const int n = static_cast<int>(p[0] ? p[0] : 1);
    if (final == 'H') {
      row_ = static_cast<int>(p[0]) - 1;
      col_ = static_cast<int>(p.size() > 1 ? p[1] : 1) - 1;
    } else if (final == 'C') {
      col_ += n;
    } else if (final == 'X') {
      for (int k = 0; k < n; ++k) cells_[row_][col_ + k] = {" ", pen_.fg, pen_.bg, pen_.blink};
    } else if (final == 'm') {
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0) pen_ = Cell{};
        else if (p[k] == 5) pen_.blink = true;
        else if (p[k] == 25) pen_.blink = false;
        else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
          (p[k] == 38 ? pen_.fg : pen_.bg) = p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
          k += 4;
        } else ADD_FAILURE() << "SGR " << p[k];
      }
    } else {
      ADD_FAILURE() << "control " << final;
    }
  }
  std::vector<std::vector<Cell>> cells_;
  Cell pen_;
  int row_ = 0, col_ = 0;
};

// A screen like the programs': frames, text, blank stretches, brown on
// light grey, a blinking cell, every character of code page 437.
pc::Screen MixedScreen() {
  pc::Screen s;
  for (int row = 1; row <= pc::kRows; ++row)
    for (int col = 1; col <= pc::kCols; ++col) {
      s.Char(col, row) = col > 40 && row < 20 ? ' ' : static_cast<uint8_t>((row * 80 + col) % 256);
      s.Attr(col, row) = static_cast<uint8_t>(row == 3 ? 0x76 : row == 25 ? 0x70 : 0x1E);
    }
  s.Attr(10, 5) = 0x8E;
  return s;
}

// Every cell of the screen, as the model shows it at the screen's place.
void ExpectShows(const TerminalModel& t, const pc::Screen& s, bool lastCell = true) {
  for (int row = 1; row <= pc::kRows; ++row)
    for (int col = 1; col <= pc::kCols; ++col) {
      const Cell& c = t.At(kTop + row - 1, kLeft + col - 1);
      if (!lastCell && row == pc::kRows && col == pc::kCols) {
        EXPECT_EQ(c.ch, "?");
        continue;
      }
      const uint8_t a = s.Attr(col, row);
      std::string want;
      pc::AppendUtf8(want, pc::Cp437ToUnicode(s.Char(col, row)));
      ASSERT_EQ(c.ch, want) << col << "," << row;
      ASSERT_EQ(c.bg, pc::kPalette[(a >> 4) & 7]) << col << "," << row;
      if (want != " ") {
        ASSERT_EQ(c.fg, pc::kPalette[a & 15]) << col << "," << row;
        ASSERT_EQ(c.blink, (a & 0x80) != 0) << col << "," << row;
      }
    }
}

TEST(TrueColour, EveryCellInTheExactPalette) {
  for (const bool erase : {false, true}) {
    for (const bool skipLast : {false, true}) {
      SCOPED_TRACE(std::string(erase ? "erase" : "no erase") + (skipLast ? ", last cell kept" : ""));
      const pc::TrueColourTerminal terminal{kTop, kLeft, erase, skipLast};
      const std::string bytes = pc::TrueColourCells(MixedScreen(), nullptr, terminal);
      EXPECT_NE(bytes.find("38;2;170;85;0;48;2;170;170;170m"), std::string::npos);  // brown on grey
      EXPECT_EQ(std::regex_search(bytes, std::regex("\x1b\\[[0-9]+X")), erase);  // ECH
      EXPECT_TRUE(bytes.ends_with("\x1b[m"));
      TerminalModel t;
      t.Play(bytes);
      ExpectShows(t, MixedScreen(), !skipLast);
    }
  }
}

TEST(TrueColour, AChangeSendsOnlyWhatChanged) {
  const pc::TrueColourTerminal terminal{kTop, kLeft, true, false};
  const pc::Screen before = MixedScreen();
  EXPECT_EQ(pc::TrueColourCells(before, &before, terminal), "");
  struct Case {
    const char* what;
    void (*change)(pc::Screen&);
    size_t most;  // bytes at most
  };
  const Case cases[] = {
      {"one cell", [](pc::Screen& s) { s.Char(40, 12) = 'X'; }, 50},
      {"two cells apart", [](pc::Screen& s) { s.Char(5, 8) = 'A'; s.Char(8, 8) = 'B'; }, 60},
      {"a bar row", [](pc::Screen& s) { for (int c = 2; c < 60; ++c) s.Attr(c, 10) = 0x71; }, 130},
      {"blink off", [](pc::Screen& s) { s.Attr(10, 5) = 0x0E; }, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::Screen after = before;
    c.change(after);
    TerminalModel t;
    t.Play(pc::TrueColourCells(before, nullptr, terminal));
    const std::string bytes = pc::TrueColourCells(after, &before, terminal);
    EXPECT_LE(bytes.size(), c.most) << bytes.size();
    t.Play(bytes);
    ExpectShows(t, after);
  }
}

// The half-block chart over the whole terminal: every cell in its exact
// colours, the bright backgrounds (8-15) too, which no text attribute
// holds; the last cell left alone where writing it would scroll.
TEST(TrueColour, HalfBlocksInTheExactPalette) {
  std::vector<pc::BlockCell> cells(static_cast<size_t>(kLines) * kColumns);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i].fg = static_cast<uint8_t>(i % 16);
    cells[i].bg = static_cast<uint8_t>(i / 16 % 16);
    if (i % 7 == 0) cells[i].ch = U'%';
  }
  for (const bool skipLast : {false, true}) {
    SCOPED_TRACE(skipLast);
    const std::string bytes = pc::TrueColourBlocks(cells, kColumns, kLines, skipLast);
    EXPECT_EQ(bytes.find("38;5;"), std::string::npos);
    TerminalModel t;
    t.Play(bytes);
    for (int r = 0; r < kLines; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const Cell& got = t.At(r, c);
        if (skipLast && r == kLines - 1 && c == kColumns - 1) {
          EXPECT_EQ(got.ch, "?");
          continue;
        }
        const pc::BlockCell& want = cells[static_cast<size_t>(r) * kColumns + c];
        std::string ch;
        pc::AppendUtf8(ch, want.ch);
        ASSERT_EQ(got.ch, ch) << r << "," << c;
        ASSERT_EQ(got.fg, pc::kPalette[want.fg]) << r << "," << c;
        ASSERT_EQ(got.bg, pc::kPalette[want.bg]) << r << "," << c;
      }
  }
}

TEST(TrueColour, AskedForByColorterm) {
  EXPECT_TRUE(pc::WantsTrueColour("truecolor"));
  EXPECT_TRUE(pc::WantsTrueColour("24bit"));
  for (const char* v : {"", "256color", "TRUECOLOR", "yes"}) EXPECT_FALSE(pc::WantsTrueColour(v)) << v;
  EXPECT_FALSE(pc::WantsTrueColour(nullptr));
}

}  // namespace
