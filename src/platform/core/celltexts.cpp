// The texts of the picture on the cell grid: the frames the recorded lines
// make, lists grown to hold their entries, captions and labels.
#include "platform/core/celltexts.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/core/cp437.h"

namespace pc {

namespace {

// A rectangle drawn as one closed path of four lines.
struct Box {
  int x0, y0, x1, y1;
  uint8_t colour;
  size_t firstLine;  // its first line's index in Framebuffer::lines
  bool Holds(int x, int y) const { return x0 < x && x < x1 && y0 < y && y < y1; }
  bool Holds(const Box& b) const { return x0 < b.x0 && b.x1 < x1 && y0 < b.y0 && b.y1 < y1; }
  long Area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

// What a cell already shows, as far as placing texts goes.
enum class Use : uint8_t { Free, Line, List, Text };

// The picture's pixels and the terminal's cells, and what each cell holds.
struct Grid {
  const Framebuffer& fb;
  int cols, rows;
  std::vector<BlockCell>& cells;
  std::vector<Use> use;

  // The cell and half cell whose area of the scaled picture holds a pixel
  // (cell c covers pixels c * width / cols up to the next cell's first).
  int Col(int x) const { return ((x + 1) * cols + fb.width - 1) / fb.width - 1; }
  int HalfRow(int y) const { return ((y + 1) * 2 * rows + fb.height - 1) / fb.height - 1; }
  int TextRow(int y) const { return (y + 4) * rows / fb.height; }  // the row of its middle
  bool On(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows; }
  size_t At(int c, int r) const { return static_cast<size_t>(r) * cols + c; }
  void SetHalf(int c, int h, uint8_t colour) {
    if (!On(c, h / 2)) return;
    BlockCell& cell = cells[At(c, h / 2)];
    cell.ch = kUpperHalfBlock;
    (h % 2 ? cell.bg : cell.fg) = colour;
  }
};

bool Straight(const LineRun& l) { return l.x1 == l.x2 || l.y1 == l.y2; }

// The rectangles among the recorded lines: four straight lines in a row,
// each starting where the one before ends, the last ending at the start.
std::vector<Box> FindBoxes(const std::vector<LineRun>& lines) {
  std::vector<Box> boxes;
  for (size_t i = 0; i + 4 <= lines.size();) {
    const LineRun* l = &lines[i];
    bool closed = l[3].x2 == l[0].x1 && l[3].y2 == l[0].y1;
    for (int k = 0; k < 4 && closed; ++k)
      closed = Straight(l[k]) && (k == 3 || (l[k].x2 == l[k + 1].x1 && l[k].y2 == l[k + 1].y1));
    const int x0 = std::min({l[0].x1, l[1].x1, l[2].x1, l[3].x1});
    const int x1 = std::max({l[0].x1, l[1].x1, l[2].x1, l[3].x1});
    const int y0 = std::min({l[0].y1, l[1].y1, l[2].y1, l[3].y1});
    const int y1 = std::max({l[0].y1, l[1].y1, l[2].y1, l[3].y1});
    if (!closed || x0 == x1 || y0 == y1) {
      ++i;
      continue;
    }
    boxes.push_back(Box{x0, y0, x1, y1, l[0].colour, i});
    i += 4;
  }
  return boxes;
}

// Nothing but black inside the box, once the texts are left out.
bool Blank(const Framebuffer& fb, const Box& b) {
  for (int y = std::max(0, b.y0 + 1); y < b.y1 && y < fb.height; ++y)
    for (int x = std::max(0, b.x0 + 1); x < b.x1 && x < fb.width; ++x)
      if (fb.shapes[static_cast<size_t>(y) * fb.width + x]) return false;
  return true;
}

// Marks the cells the recorded lines pass through.
void MarkLines(Grid& g) {
  for (const LineRun& l : g.fb.lines) {
    const int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
    for (int i = 0; i <= steps; ++i) {
      const int x = l.x1 + (steps ? (l.x2 - l.x1) * i / steps : 0);
      const int y = l.y1 + (steps ? (l.y2 - l.y1) * i / steps : 0);
      if (x < 0 || y < 0 || x >= g.fb.width || y >= g.fb.height) continue;
      g.use[g.At(g.Col(x), g.HalfRow(y) / 2)] = Use::Line;
    }
  }
}

// One text at a cell, cut at column `end` and at the grid's edge.
void Put(Grid& g, const TextRun& t, int col, int row, int end) {
  end = std::min(end, g.cols);
  for (int i = 0; i < static_cast<int>(t.text.size()) && col + i < end; ++i) {
    if (col + i < 0) continue;
    const size_t at = g.At(col + i, row);
    g.cells[at] = BlockCell{Cp437ToUnicode(static_cast<uint8_t>(t.text[i])), t.colour, 0};
    g.use[at] = Use::Text;
  }
}

// The edges of a rectangle of half cells, in a colour.
void DrawFrame(Grid& g, int c0, int h0, int c1, int h1, uint8_t colour) {
  for (int c = c0; c <= c1; ++c) {
    g.SetHalf(c, h0, colour);
    g.SetHalf(c, h1, colour);
  }
  for (int h = h0; h <= h1; ++h) {
    g.SetHalf(c0, h, colour);
    g.SetHalf(c1, h, colour);
  }
}

// The entries of a list one a row below its frame's top edge, the frame
// grown down to hold them, and right (up to the grid's edge) to hold the
// widest.
void LayList(Grid& g, const Box& box, const std::vector<const TextRun*>& texts) {
  const int c0 = g.Col(std::max(0, box.x0)), oldC1 = g.Col(std::min(box.x1, g.fb.width - 1));
  int c1 = oldC1;
  for (const TextRun* t : texts)
    c1 = std::max(c1, std::min(g.Col(t->x) + static_cast<int>(t->text.size()), g.cols - 1));
  const int h0 = g.HalfRow(std::max(0, box.y0));
  const int oldH1 = g.HalfRow(std::min(box.y1, g.fb.height - 1));
  std::vector<const TextRun*> order = texts;
  std::stable_sort(order.begin(), order.end(),
                   [](const TextRun* a, const TextRun* b) { return a->y < b->y; });
  int row = h0 / 2, lastY = std::numeric_limits<int>::min();
  std::vector<int> rowOf;
  for (const TextRun* t : order) {
    if (t->y != lastY) row = std::max(g.TextRow(t->y), row + 1);
    lastY = t->y;
    rowOf.push_back(row);
  }
  int h1 = oldH1;
  if (!rowOf.empty() && h1 / 2 <= rowOf.back()) h1 = 2 * (rowOf.back() + 1);
  h1 = std::min(h1, 2 * g.rows - 1);
  DrawFrame(g, c0, h0, oldC1, oldH1, 0);
  DrawFrame(g, c0, h0, c1, h1, box.colour);
  for (int r = h0 / 2; r <= h1 / 2; ++r)
    for (int c = c0; c <= c1; ++c)
      if (g.On(c, r)) g.use[g.At(c, r)] = Use::List;
  for (size_t i = 0; i < order.size(); ++i)
    if (rowOf[i] < h1 / 2) Put(g, *order[i], g.Col(order[i]->x), rowOf[i], c1);
}

// The cell row of the nearest recorded level line above (up) or below the
// pixel row y that runs over [x0, x1]; the grid's edge when there is none.
int LineRowBeside(const Grid& g, int y, int x0, int x1, bool up) {
  int best = up ? -1 : g.fb.height;
  for (const LineRun& l : g.fb.lines) {
    if (l.y1 != l.y2 || std::max(l.x1, l.x2) < x0 || std::min(l.x1, l.x2) > x1) continue;
    if (up ? (l.y1 <= y && l.y1 > best) : (l.y1 > y && l.y1 < best)) best = l.y1;
  }
  if (best < 0) return 0;
  if (best >= g.fb.height) return g.rows - 1;
  return g.HalfRow(best) / 2;
}

// A caption keeps between the level lines above and below it: at the row
// nearest its middle (the lower of two as near) that holds no text, list or line there, else at the
// highest row free of texts and lists (over a frame's top edge, as a
// window's title), else at the first such row further down.
void LayCaption(Grid& g, const TextRun& t) {
  const int col = g.Col(t.x), n = static_cast<int>(t.text.size()), mid = g.TextRow(t.y);
  auto fits = [&](int row, bool overLines) {
    for (int i = 0; i < n && col + i < g.cols; ++i) {
      const Use u = g.use[g.At(col + i, row)];
      if (u == Use::Text || u == Use::List || (u == Use::Line && !overLines)) return false;
    }
    return true;
  };
  const int top = LineRowBeside(g, t.y, t.x, t.x + 8 * n - 1, true);
  const int bottom = LineRowBeside(g, t.y + 7, t.x, t.x + 8 * n - 1, false);
  int row = -1;
  for (int d = 0; row < 0 && (mid - d >= top || mid + d <= bottom); ++d) {
    if (mid + d <= bottom && mid + d >= top && fits(mid + d, false)) row = mid + d;
    else if (mid - d >= top && mid - d <= bottom && fits(mid - d, false)) row = mid - d;
  }
  for (int r = top; row < 0 && r <= bottom; ++r)
    if (fits(r, true)) row = r;
  for (int r = std::max(bottom, 0); row < 0 && r < g.rows; ++r)
    if (fits(r, true)) row = r;
  if (row >= 0) Put(g, t, col, row, g.cols);
}

// No cell of the text at (col, row), nor any cell around it, is in use.
bool Clear(const Grid& g, int col, int row, int n) {
  for (int r = row - 1; r <= row + 1; ++r)
    for (int c = col - 1; c <= col + n; ++c)
      if (g.On(c, r) && g.use[g.At(c, r)] != Use::Free) return false;
  return true;
}

// A label at the free cells inside its frame nearest to where it was drawn;
// left out when there are none.
void LayLabel(Grid& g, const TextRun& t, const Box& home) {
  const int n = static_cast<int>(t.text.size()), col0 = g.Col(t.x), row0 = g.TextRow(t.y);
  const int left = g.Col(std::max(0, home.x0)) + 1, right = g.Col(std::min(home.x1, g.fb.width - 1)) - 1;
  const int top = g.HalfRow(std::max(0, home.y0)) / 2 + 1;
  const int bottom = g.HalfRow(std::min(home.y1, g.fb.height - 1)) / 2 - 1;
  const double cellW = static_cast<double>(g.fb.width) / g.cols;
  const double cellH = static_cast<double>(g.fb.height) / g.rows;
  double best = std::numeric_limits<double>::max();
  int bestCol = 0, bestRow = -1;
  for (int r = std::max(0, top); r <= bottom && r < g.rows; ++r) {
    for (int c = std::max(0, left); c + n - 1 <= right && c + n <= g.cols; ++c) {
      const double dx = (c - col0) * cellW, dy = (r - row0) * cellH, d = dx * dx + dy * dy;
      if (d < best && Clear(g, c, r, n)) {
        best = d;
        bestCol = c;
        bestRow = r;
      }
    }
  }
  if (bestRow >= 0) Put(g, t, bestCol, bestRow, g.cols);
}

// The innermost frame around a text's top left corner, or none.
const Box* HomeOf(const std::vector<Box>& boxes, const TextRun& t) {
  const Box* home = nullptr;
  for (const Box& b : boxes)
    if (b.Holds(t.x, t.y) && (!home || b.Area() < home->Area())) home = &b;
  return home;
}

}  // namespace

// The inner frame holding a drawing that a top-level text drawn after it
// belongs to (labels may stray outside their drawing's frame, as on the
// shorter EGA screen): the last one drawn before the text; none when the
// text came first (a caption).
const Box* DrawingBefore(const std::vector<Box>& boxes, const std::vector<bool>& blank,
                         const TextRun& t) {
  const Box* found = nullptr;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const bool inner = std::any_of(boxes.begin(), boxes.end(),
                                   [&](const Box& b) { return b.Holds(boxes[i]); });
    if (inner && !blank[i] && boxes[i].firstLine < t.linesBefore) found = &boxes[i];
  }
  return found;
}

void LayTextsOnCells(const Framebuffer& fb, int cols, int rows, std::vector<BlockCell>& cells) {
  Grid g{fb, cols, rows, cells, std::vector<Use>(cells.size(), Use::Free)};
  MarkLines(g);
  const std::vector<Box> boxes = FindBoxes(fb.lines);
  std::vector<bool> blank;
  for (const Box& b : boxes) blank.push_back(Blank(fb, b));
  std::vector<std::vector<const TextRun*>> lists(boxes.size());
  std::vector<const TextRun*> captions;
  std::vector<std::pair<const TextRun*, const Box*>> labels;
  for (const TextRun& t : fb.texts) {
    const Box* home = HomeOf(boxes, t);
    const bool inner = home && std::any_of(boxes.begin(), boxes.end(),
                                           [&](const Box& b) { return b.Holds(*home); });
    const Box* drawing = inner ? nullptr : DrawingBefore(boxes, blank, t);
    if (home && blank[static_cast<size_t>(home - boxes.data())])
      lists[static_cast<size_t>(home - boxes.data())].push_back(&t);
    else if (inner)
      labels.emplace_back(&t, home);
    else if (drawing)
      labels.emplace_back(&t, drawing);
    else
      captions.push_back(&t);
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    if (!lists[i].empty()) LayList(g, boxes[i], lists[i]);
  for (const TextRun* t : captions) LayCaption(g, *t);
  for (const auto& [t, home] : labels) LayLabel(g, *t, *home);
}

}  // namespace pc
