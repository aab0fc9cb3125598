// The pie chart (F4): the largest directories' shares of the used space as
// slices of a 16-colour EGA/VGA graphics screen, with a legend.
#pragma once

#include <array>
#include <string>

#include "survey/dirtable.h"
#include "screenutil/screenutil.h"

namespace reports {

constexpr int kMaxSlices = 16;
constexpr int kPieLabelWidth = 30;

struct PieSlot {
  double Value = 0;   // percent of the used space
  std::string Label;  // at most 30 characters
  std::string Shown;  // what the legend shows of the label
  bool Other = false;  // the slot that sums the rest
};

// Slots 1..SliceCount are in use; index 0 is unused.
struct PieSlots {
  std::array<PieSlot, kMaxSlices + 1> slot{};
  int SliceCount = 0;
};

// The slots of a directory table: every row when there are at most 16,
// otherwise the 15 largest and "ALL OTHER (n)" holding the sum of the rest.
// With a table that keeps long names, the legend shows each directory's
// long name fitted with "~" to the screen, its marks after it, whatever
// the name holds (a row without one: its label after the tree prefix);
// otherwise the label without its tree prefix (StripTreePrefix).
void FillPieSlots(const survey::DirTable& dirs, PieSlots& slots);

// Descending order of Value; equal values keep their order.
void SortPieSlots(PieSlots& slots);

// The label without its leading blanks and tree-drawing characters (codes
// below 33, and the line characters 179..218).
std::string StripTreePrefix(const std::string& label);

// Shows the chart of the table's directories until Esc or Enter, then
// brings the text screen back as it was.  Without an EGA or VGA adapter a
// message waits for Enter instead.
void ShowPieChart(su::ScreenUtil& su, const survey::DirTable& dirs);

}  // namespace reports
