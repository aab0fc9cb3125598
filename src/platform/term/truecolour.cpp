// The text screen written in 24-bit colour: runs of changed cells, each
// placed with one cursor move, colour codes only where the look changes,
// long blank stretches erased rather than written.
#include "platform/term/truecolour.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/core/cp437.h"
#include "platform/core/graphics.h"

namespace pc {

namespace {

// Unchanged cells between two changed ones that are written again rather
// than skipped: a cursor move costs about as much as three characters.
constexpr int kBridgedCells = 3;
// Blank stretches worth erasing (ECH): at a run's end, and inside one where
// a cursor move past them follows the erase.
constexpr int kErasedAtEnd = 6, kErasedInside = 11;

// What a cell's attribute looks like: exact colours and the blink bit.
struct Look {
  uint32_t fg = 0, bg = 0;
  bool blink = false;
  bool operator==(const Look&) const = default;
};

Look LookOfAttribute(uint8_t attribute) {
  return {kPalette[attribute & 0x0F], kPalette[(attribute >> 4) & 0x07], (attribute & 0x80) != 0};
}

std::string Rgb(uint32_t colour) {
  return std::to_string(colour >> 16) + ";" + std::to_string((colour >> 8) & 0xFF) + ";" +
         std::to_string(colour & 0xFF);
}

// The colour codes that change the look from `from` (none: not known) to `to`.
std::string Sgr(const std::optional<Look>& from, const Look& to) {
  std::string p;
  const auto add = [&p](const std::string& part) { p += (p.empty() ? "" : ";") + part; };
  if (!from) add("0");
  if (!from || from->fg != to.fg) add("38;2;" + Rgb(to.fg));
  if (!from || from->bg != to.bg) add("48;2;" + Rgb(to.bg));
  if (to.blink && (!from || !from->blink)) add("5");
  if (!to.blink && from && from->blink) add("25");
  return "\x1b[" + p + "m";
}

class Writer {
 public:
  Writer(const Screen& screen, const Screen* shown, const TrueColourTerminal& terminal)
      : screen_(screen), shown_(shown), terminal_(terminal) {}
  void Row(int row);
  std::string Take();

 private:
  bool Changed(int col, int row) const;
  void Run(int row, int from, int to);
  int Blanks(int row, int from, int to) const;

  const Screen& screen_;
  const Screen* shown_;
  TrueColourTerminal terminal_;
  std::optional<Look> look_;
  std::string out_;
};

bool Writer::Changed(int col, int row) const {
  if (terminal_.skipLastCell && col == kCols && row == kRows) return false;
  return shown_ == nullptr || screen_.Char(col, row) != shown_->Char(col, row) ||
         screen_.Attr(col, row) != shown_->Attr(col, row);
}

// The runs of one row: changed cells, with short unchanged gaps bridged.
void Writer::Row(int row) {
  for (int col = 1; col <= kCols; ++col) {
    if (!Changed(col, row)) continue;
    int end = col;
    for (int next = col + 1; next <= kCols && next - end <= kBridgedCells + 1; ++next)
      if (Changed(next, row)) end = next;
    Run(row, col, end);
    col = end;
  }
}

// How many blanks of one attribute start at `from`, up to `to`.
int Writer::Blanks(int row, int from, int to) const {
  int n = 0;
  const uint8_t attribute = screen_.Attr(from, row);
  while (from + n <= to && screen_.Char(from + n, row) == ' ' &&
         screen_.Attr(from + n, row) == attribute)
    ++n;
  return n;
}

void Writer::Run(int row, int from, int to) {
  out_ += CursorTo(terminal_.top + row - 1, terminal_.left + from - 1);
  for (int col = from; col <= to;) {
    const Look look = LookOfAttribute(screen_.Attr(col, row));
    if (look_ != look) out_ += Sgr(look_, look);
    look_ = look;
    const int blanks = terminal_.eraseChars ? Blanks(row, col, to) : 0;
    const bool atEnd = col + blanks - 1 == to;
    if (blanks >= (atEnd ? kErasedAtEnd : kErasedInside)) {
      out_ += "\x1b[" + std::to_string(blanks) + "X";
      if (!atEnd) out_ += "\x1b[" + std::to_string(blanks) + "C";
      col += blanks;
      continue;
    }
    AppendUtf8(out_, Cp437ToUnicode(screen_.Char(col, row)));
    ++col;
  }
}

std::string Writer::Take() {
  if (!out_.empty()) out_ += "\x1b[m";
  return std::move(out_);
}

}  // namespace

bool WantsTrueColour(const char* colorterm) {
  const std::string_view v = colorterm ? colorterm : "";
  return v == "truecolor" || v == "24bit";
}

std::string TrueColourCells(const Screen& screen, const Screen* shown,
                            const TrueColourTerminal& terminal) {
  Writer w(screen, shown, terminal);
  for (int row = 1; row <= kRows; ++row) w.Row(row);
  return w.Take();
}

std::string TrueColourBlocks(const std::vector<BlockCell>& cells, int cols, int rows,
                             bool skipLastCell) {
  std::string out;
  std::optional<Look> look;
  for (int r = 0; r < rows; ++r) {
    out += CursorTo(r, 0);
    for (int c = 0; c < cols; ++c) {
      if (skipLastCell && r == rows - 1 && c == cols - 1) break;
      const BlockCell& cell = cells[static_cast<size_t>(r) * cols + c];
      const Look next{kPalette[cell.fg & 0x0F], kPalette[cell.bg & 0x0F], false};
      if (look != next) out += Sgr(look, next);
      look = next;
      AppendUtf8(out, cell.ch);
    }
  }
  return out.empty() ? out : out + "\x1b[m";
}

std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace pc
