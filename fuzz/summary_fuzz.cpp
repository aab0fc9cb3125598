// Fuzzes the summary file's text with arbitrary map rows and drive figures
// (as a drive reports them: 0 <= free <= total).  The text holds every row
// as given but with "?" for each control byte and DEL, then a blank line and
// the totals, each line ended by CR LF, and no figure is cut short.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "reports/summary.h"
#include "screenutil/screenutil.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int64_t total = in.ConsumeIntegralInRange<int64_t>(0, INT64_MAX);
  const int64_t free = in.ConsumeIntegralInRange<int64_t>(0, total);
  std::vector<std::string> rows(in.ConsumeIntegralInRange<size_t>(0, 200));
  for (std::string& row : rows) {
    row = in.ConsumeRandomLengthString(100);
    std::erase(row, '\n');  // a map row is one line
  }
  const std::string text = reports::SummaryText(rows, total, free);
  std::string expected;
  for (std::string row : rows) {
    for (char& c : row)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    expected += row + "\r\n";
  }
  expected += " \r\n";
  Check(text.compare(0, expected.size(), expected) == 0);
  const std::string totals = text.substr(expected.size());
  Check(totals.size() >= 2 && totals.ends_with("\r\n"));
  Check(totals.find('\n') == totals.size() - 1);
  for (const int64_t figure : {total, total - free, free})
    Check(totals.find(su::LongToGroupedText(figure)) != std::string::npos);
  return 0;
}
