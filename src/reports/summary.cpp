// The summary file.
#include "reports/summary.h"

#include <cstdio>
#include <vector>

#include "reports/savetext.h"
#include "screenutil/screenutil.h"
#include "survey/mainscreen.h"

namespace reports {

namespace {

// Each line ends in CR LF, and no end-of-file mark follows.
constexpr char kLineEnd[] = "\r\n";

// A figure grouped and padded with blanks in front to at least 11.
std::string Figure(int64_t value) {
  std::string text = su::LongToGroupedText(value);
  // A 9-character grouped figure gets 2 blanks in front. A figure longer than 11 characters is
  // never cut.
  if (text.size() < 11) text.insert(0, 11 - text.size(), ' ');
  return text;
}

}  // namespace

std::string SummaryFileName(const pc::DateTime& date) {
  char name[16];
  // Taking each part modulo 100 keeps the name at "dd" plus six digits, eight characters before
  // ".cvu".
  std::snprintf(name, sizeof name, "dd%02d%02d%02d.cvu", date.year % 100, date.month % 100,
                date.day % 100);
  return name;
}

std::string SummaryTotalsLine(int64_t total, int64_t free) {
  const int64_t used = total - free;
  // A total of 0 gives 0% instead of dividing by zero. For example, total 1000 and free 250 give
  // used 750, which is 75.00% full.
  const double full =
      total > 0 ? static_cast<double>(used) / static_cast<double>(total) * 100 : 0.0;
  std::string percent = su::RealToText(full, 2);
  if (percent.size() < 2) percent.insert(0, 2 - percent.size(), ' ');
  return " Total " + Figure(total) + " -  Used " + Figure(used) + "  " + "= Avail " +
         Figure(free) + "  (" + percent + "% full)";
}

std::string SummaryText(std::span<const std::string> rows, int64_t total, int64_t free) {
  std::string text;
  for (const std::string& row : rows) text += su::FileSafeText(row) + kLineEnd;
  // This blank line separates the map from the totals line.
  text += std::string(" ") + kLineEnd;
  text += SummaryTotalsLine(total, free) + kLineEnd;
  return text;
}

void SaveSummary(survey::Program& p) {
  const std::string name = SummaryFileName(pc::Now(p.m));
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(p.dirs.Count));
  // Rows are numbered from 1 to Count.
  for (int32_t i = 1; i <= p.dirs.Count; ++i) rows.push_back(survey::MapRow(p.dirs.rows[i]));
  // An empty SaveDir means the root of the current drive. Otherwise the file goes into SaveDir,
  // which ends in "\" as SaveTextFile expects.
  const std::string dir = p.SaveDir.empty() ? "\\" : p.SaveDir;
  const uint16_t err =
      SaveTextFile(p.m.dos, dir, name, SummaryText(rows, p.DriveTotal, p.DriveFree));
  // The account gets a line for every save. The hint line speaks only on failure, or the first
  // time a file lands in SaveDir.
  AccountForSave(p, dir, name, err);
  if (err != pc::doserr::Ok) TellSaveFailed(p, dir + name, err);
  else if (!p.SaveDir.empty()) TellSavedElsewhere(p, dir + name);
}

}  // namespace reports
