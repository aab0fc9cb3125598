// The summary file: the directory map and the drive's totals written to a
// text file named after the date, in the root of the surveyed drive.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/machine.h"
#include "survey/program.h"

namespace reports {

// "dd" + YY + MM + DD + ".cvu" for the date, each part with two digits.
std::string SummaryFileName(const pc::DateTime& date);

// The closing line for a drive of total bytes with free bytes left: the
// three figures grouped, at least 11 wide and never cut, and how full it is.
std::string SummaryTotalsLine(int64_t total, int64_t free);

// The whole file: each map row as it is (but "?" for any byte below 0x20
// and for 0x7F, which a long name may show as a glyph), a line holding one
// blank and the totals line, every line ended by CR LF, no end-of-file mark.
std::string SummaryText(std::span<const std::string> rows, int64_t total, int64_t free);

// F2 in the map: writes the summary file for today into the root of the
// current drive, replacing one of the same name.  Nothing shows when it
// works; a failure is told on the hint line and waits for a key.
void SaveSummary(survey::Program& p);

}  // namespace reports
