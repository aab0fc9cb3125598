// Fuzzes the duplicate finder and the CVSU.DUP text with arbitrary name and
// directory tables (entries need not be well formed).  Sorting keeps the
// entries and orders them; the rows found fit the window's width and its
// limit, each row is a name that its neighbour shares; the file holds the
// heading and every row, each line ended by CR LF.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "reports/duplicates.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A name entry as the scan makes it ("NAME.EXT    " and a directory
// number), now and then anything at all.
std::string Entry(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return in.ConsumeRandomLengthString(20);
  std::string name = in.ConsumeRandomLengthString(12);
  name.resize(12, ' ');
  return name + std::to_string(in.ConsumeIntegralInRange<int>(0, 250));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  survey::DupDirList dirs;
  dirs.Count = in.ConsumeIntegralInRange<int>(0, survey::kMaxDirs);
  for (int i = 1; i <= dirs.Count; ++i)
    dirs.Paths[i] = in.ConsumeRandomLengthString(60).substr(0, survey::kPathWidth);
  survey::DupNameList names;
  names.Count = in.ConsumeIntegralInRange<int>(0, survey::kMaxNames);
  for (int i = 1; i <= names.Count; ++i) names.entries[i] = in.remaining_bytes() ? Entry(in) : "";

  std::vector<std::string> before(names.entries.begin() + 1, names.entries.begin() + 1 + names.Count);
  reports::SortDupNames(names);
  std::vector<std::string> after(names.entries.begin() + 1, names.entries.begin() + 1 + names.Count);
  Check(std::is_sorted(after.begin(), after.end()));
  std::sort(before.begin(), before.end());
  Check(before == after);

  reports::DupRows rows;
  reports::FindDupRows(names, dirs, rows);
  Check(rows.count >= 0 && rows.count <= 149);
  std::map<std::string, int> uses;
  for (const std::string& e : after) ++uses[e.substr(0, 12)];
  for (int i = 1; i <= rows.count; ++i) {
    Check(rows.rows[i].size() <= reports::kDupRowWidth);
    Check(uses[rows.rows[i].substr(0, 12)] >= 2);
  }

  const std::string text = reports::DupFileText(rows);
  std::string expected = "CVSU detected the following duplicate files:\r\n\r\n";
  for (int i = 1; i <= rows.count; ++i) expected += rows.rows[i] + "\r\n";
  Check(text == expected);
  return 0;
}
