// The pie chart: slots from the directory table, the legend, the slices and
// their percentage labels on the graphics screen.
#include "reports/piechart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/graph.h"
#include "screenutil/screenutil.h"

namespace reports {

namespace {

constexpr int kCentreCol = 230;
constexpr int kLegendMarkCol = 480, kLegendLabelCol = 495;
// The characters of a legend label that the screen shows (8 pixels each).
constexpr size_t kLegendRoom = (640 - kLegendLabelCol) / 8;
constexpr uint8_t kSolidMark = 0xDB, kDottedMark = 0xB1;
// The line-drawing characters of code page 437 (the tree prefix is made of
// them and blanks); letters such as µ or ß above them stay.
constexpr uint8_t kFirstLineChar = 179, kLastLineChar = 218;

// Radius and centre row of the pie for the adapter found.
struct PieGeometry {
  int radius = 170, centreRow = 250;
};

PieGeometry GeometryFor(int driver) {
  if (driver == pc::graphdriver::Ega) return {150, 180};
  return {};
}

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// The slot among 1..15 with the smallest value (the lowest-numbered of equals).
int SmallestSlot(const PieSlots& slots) {
  int smallest = 1;
  double value = 100;
  for (int i = 1; i <= kMaxSlices - 1; ++i) {
    if (slots.slot[i].Value < value) {
      value = slots.slot[i].Value;
      smallest = i;
    }
  }
  return smallest;
}

// Fill and legend mark of sorted position k.
struct SliceLook {
  int pattern, colour;
  uint8_t mark;
};

SliceLook LookOf(int k) {
  if (k == 1) return {pc::fillstyle::Solid, 15, kSolidMark};
  if (k < kMaxSlices) return {pc::fillstyle::Solid, k - 1, kSolidMark};
  return {pc::fillstyle::CloseDot, 10, kDottedMark};
}

// Corners (x1, y1) and (x2, y2) as a closed path from the first corner.
void Rectangle(pc::Machine& m, int x1, int y1, int x2, int y2) {
  pc::MoveTo(m, x1, y1);
  pc::LineTo(m, x2, y1);
  pc::LineTo(m, x2, y2);
  pc::LineTo(m, x1, y2);
  pc::LineTo(m, x1, y1);
}

void DrawLegend(pc::Machine& m, const PieSlots& slots) {
  for (int k = 1; k <= slots.SliceCount; ++k) {
    const int y = 15 * k + 20;
    const SliceLook look = LookOf(k);
    pc::SetColor(m, look.colour);
    pc::OutTextXY(m, kLegendMarkCol, y, std::string(1, static_cast<char>(look.mark)));
    pc::SetColor(m, slots.slot[k].Other ? 14 : 15);
    pc::OutTextXY(m, kLegendLabelCol, y, slots.slot[k].Shown);
  }
}

// The percentage beside slice k, outside the pie at the slice's middle.
void DrawSliceLabel(pc::Machine& m, const PieGeometry& g, double value, int start, int sweep,
                    int e) {
  const int mid = start + sweep / 2;
  const double a = mid * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const int cx = c > 0 ? RoundHalfAway(c * 30) : 0;
  const int sy = RoundHalfAway(s * 20);
  const int col = kCentreCol + 3 * e + RoundHalfAway(c * (g.radius + 40)) - cx;
  const int row = g.centreRow - 5 - 2 * e - RoundHalfAway(s * (g.radius + 40)) + sy;
  pc::OutTextXY(m, col, row, su::RealToText(value, 1) + "%");
}

void DrawSlices(pc::Machine& m, const PieGeometry& g, const PieSlots& slots) {
  int start = 0;
  for (int k = 1; k <= slots.SliceCount; ++k) {
    const SliceLook look = LookOf(k);
    pc::SetFillStyle(m, look.pattern, look.colour);
    const double value = slots.slot[k].Value;
    const int e = (k == 1 && slots.slot[1].Value < 50) ? 5 : 0;
    const int sweep = RoundHalfAway(value / 100 * 360);
    const int from = std::min(start, 359);
    int to = k == slots.SliceCount ? 360 : std::min(start + sweep, 359);
    if (to < from) to = from;
    pc::SetColor(m, 15);
    if (to > from) pc::PieSlice(m, kCentreCol + 3 * e, g.centreRow - 2 * e, from, to, g.radius);
    if (value > 1) DrawSliceLabel(m, g, value, from, sweep, e);
    start += sweep;
  }
}

// Everything on the graphics screen, in drawing order.
void DrawChart(pc::Machine& m, const survey::DirTable& dirs, const PieGeometry& g) {
  pc::SetColor(m, 2);
  pc::OutTextXY(m, 240, 15, "Cairnview-Survey V2.33");
  pc::SetColor(m, 5);
  pc::OutTextXY(m, 475, 300, "ESC or ENTER = Exit");
  PieSlots slots;
  FillPieSlots(dirs, slots);
  SortPieSlots(slots);
  pc::SetColor(m, 15);
  Rectangle(m, 470, 30, 620, 275);
  Rectangle(m, 460, 30, 10, 470);
  Rectangle(m, 1, 1, 639, 479);
  DrawLegend(m, slots);
  DrawSlices(m, g, slots);
}

// A message on the cleared text screen.
void Message(pc::Machine& m, const char* text) {
  pc::ClrScr(m);
  pc::WriteLn(m, text);
}

}  // namespace

namespace {

// The slot of row i.  A long name is fitted with "~" to what the screen
// shows of the legend, its marks after it.
PieSlot SlotOf(const survey::DirTable& dirs, int32_t i) {
  const survey::DirEntry& row = dirs.rows[i];
  PieSlot slot;
  slot.Value = row.PercentOfUsed;
  slot.Label = su::CutText(row.TreeText, kPieLabelWidth);
  const std::string_view host = survey::LongNameOf(dirs, i);
  if (!dirs.LongNames) {
    slot.Shown = StripTreePrefix(slot.Label);
  } else if (row.Parent == 0) {  // the top row's label is no name
    slot.Shown = slot.Label.substr(std::min<size_t>(row.PrefixLength, slot.Label.size()));
  } else {
    const std::string marks = survey::MarksText(row);
    const std::string name = host.empty() ? row.Name : su::ShownHostName(host);
    slot.Shown = su::FittedName(name, kLegendRoom - marks.size()) + marks;
  }
  return slot;
}

}  // namespace

void FillPieSlots(const survey::DirTable& dirs, PieSlots& slots) {
  const int n = dirs.Count;
  if (n <= kMaxSlices) {
    slots.SliceCount = n;
    for (int i = 1; i <= n; ++i) slots.slot[i] = SlotOf(dirs, i);
    return;
  }
  slots.SliceCount = kMaxSlices;
  PieSlot& other = slots.slot[kMaxSlices];
  const std::string otherText = "ALL OTHER (" + su::IntToGroupedText(n - (kMaxSlices - 1)) + ")";
  other = {0, su::CutText(otherText, kPieLabelWidth), su::CutText(otherText, kPieLabelWidth), true};
  for (int i = 1; i <= n; ++i) {
    const survey::DirEntry& row = dirs.rows[i];
    if (i < kMaxSlices) {
      slots.slot[i] = SlotOf(dirs, i);
      continue;
    }
    PieSlot& smallest = slots.slot[SmallestSlot(slots)];
    if (row.PercentOfUsed < smallest.Value) {
      other.Value += row.PercentOfUsed;
    } else {
      other.Value += smallest.Value;
      smallest = SlotOf(dirs, i);
    }
  }
}

void SortPieSlots(PieSlots& slots) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < slots.SliceCount; ++i) {
      if (slots.slot[i].Value < slots.slot[i + 1].Value) {
        std::swap(slots.slot[i], slots.slot[i + 1]);
        swapped = true;
      }
    }
  }
}

std::string StripTreePrefix(const std::string& label) {
  size_t i = 0;
  while (i < label.size()) {
    const auto c = static_cast<uint8_t>(label[i]);
    if (c >= 33 && (c < kFirstLineChar || c > kLastLineChar)) break;
    ++i;
  }
  return label.substr(i);
}

void ShowPieChart(su::ScreenUtil& su, const survey::DirTable& dirs) {
  pc::Machine& m = *su.m;
  const su::SavedScreen saved(su);
  if (pc::RegisterBgiDriver(m) < 0) {
    Message(m, "cannot register bgi driver");
    return;
  }
  int driver = pc::graphdriver::Detect;
  if (pc::InitGraph(m, driver) < 0 || driver < pc::graphdriver::Ega) {
    pc::CloseGraph(m);
    Message(m, "need EGA, VGA, or Higher for this option. Hit enter!");
    pc::ReadLn(m);
    return;
  }
  DrawChart(m, dirs, GeometryFor(driver));
  for (;;) {
    const su::CommandCode c = su::GetCommand(su);
    if (c == su::CmdEsc || c == su::CmdEnter) break;
  }
  pc::CloseGraph(m);
}

}  // namespace reports
