// Fuzzes the duplicate finder and the CVSU.DUP text with arbitrary name and
// directory tables (directory numbers need not be in the list), some
// recorded with host names.  Sorting keeps the entries and orders them by
// the names they are compared by; the rows found fit the window's width and
// its limit, each row is a name found in two directories; the file holds
// the heading and every row with its control bytes made '?', each line
// ended by CR LF.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reports/duplicates.h"
#include "screenutil/screenutil.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A name entry of any 12 bytes but a leading 0 (which marks a name kept in
// the list's arena), and any directory number, in the list or not.
survey::DupName Entry(FuzzedDataProvider& in) {
  survey::DupName e;
  const std::string name = in.ConsumeBytesAsString(survey::kDupNameWidth);
  std::fill(std::copy(name.begin(), name.end(), e.Text.begin()), e.Text.end(), ' ');
  if (e.Text[0] == 0) e.Text[0] = ' ';
  e.Dir = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>() : in.ConsumeIntegralInRange(0, 250);
  return e;
}

// An entry as text: its shown name, then its directory number.
std::string Text(const survey::DupNameList& names, const survey::DupName& e) {
  return survey::DupShownName(names, e) + std::to_string(e.Dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  survey::DupDirList dirs;
  dirs.Count = in.ConsumeIntegralInRange<int>(0, survey::kMaxDirs);
  for (int i = 1; i <= dirs.Count; ++i)
    survey::SetDupDirPath(dirs, i, in.ConsumeRandomLengthString(60).substr(0, survey::kPathWidth));
  survey::DupNameList names;
  const int count = in.ConsumeIntegralInRange<int>(0, survey::kMaxNames);
  for (int i = 1; i <= count; ++i) {
    if (in.remaining_bytes() && in.ConsumeBool()) {
      // As the scan records a file: DOS name, host name, directory.
      const std::string dos = in.ConsumeRandomLengthString(12);
      const std::string host = in.ConsumeRandomLengthString(40);
      survey::AddDupName(names, dos, host, in.ConsumeIntegralInRange<int>(0, 250));
    } else {
      names.entries[++names.Count] = Entry(in);
    }
  }

  // Each entry with the name it is compared by, before and after the sort.
  auto pairs = [&names] {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 1; i <= names.Count; ++i)
      out.emplace_back(std::string(survey::DupCompareName(names, names.entries[i])),
                       Text(names, names.entries[i]));
    return out;
  };
  auto before = pairs();
  reports::SortDupNames(names);
  const auto after = pairs();
  // Sorted by compared name, then by the directory part as text.
  auto dirText = [](const std::string& e) { return e.size() > 12 ? e.substr(12) : std::string(); };
  for (size_t i = 1; i < after.size(); ++i) {
    Check(after[i - 1].first <= after[i].first);
    if (after[i - 1].first == after[i].first) Check(dirText(after[i - 1].second) <= dirText(after[i].second));
  }
  std::sort(before.begin(), before.end());
  auto sortedAfter = after;
  std::sort(sortedAfter.begin(), sortedAfter.end());
  Check(before == sortedAfter);

  reports::DupRows rows;
  reports::FindDupRows(names, dirs, rows);
  Check(rows.count >= 0 && rows.count <= 149);
  // Every row is the DOS name of an entry whose compared name lies in two
  // directories or more.
  std::map<std::string, std::set<std::string>> dirsOf;
  for (const auto& [name, entry] : after) dirsOf[name].insert(dirText(entry));
  std::set<std::string> shared;
  for (const auto& [name, entry] : after)
    if (dirsOf[name].size() >= 2) shared.insert(entry.substr(0, 12));
  for (int i = 1; i <= rows.count; ++i) {
    const std::string row = reports::DupRowText(rows, i);
    Check(row.size() <= reports::kDupRowWidth);
    Check(shared.count(row.substr(0, 12)) == 1);
  }

  const std::string text = reports::DupFileText(rows);
  std::string expected = "CVSU detected the following duplicate files:\r\n\r\n";
  for (int i = 1; i <= rows.count; ++i)
    expected += su::FileSafeText(reports::DupRowText(rows, i)) + "\r\n";
  Check(text == expected);
  // No control byte but the line ends reaches the file.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool lineEnd =
        (c == '\r' && text[i + 1] == '\n') || (c == '\n' && i > 0 && text[i - 1] == '\r');
    Check((c >= 0x20 && c != 0x7F) || lineEnd);
  }
  return 0;
}
