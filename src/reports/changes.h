// The CHANGES window (F6 in the map, with --compare): the directories whose
// own bytes or files changed since an older scan, new ones marked "+" and
// vanished ones "-", sorted by the size of the byte change (F3 by name, F4
// by files, F5 by bytes again).  Enter puts the map's bar on a directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "survey/changes.h"
#include "survey/program.h"

namespace reports {

constexpr int kChangeRowWidth = 60;

enum class ChangeOrder { Bytes, Name, Files };

// Widest change first (then by path); by path; widest file change first.
void SortChanges(std::vector<survey::DirChange>& rows, ChangeOrder order);

// A row as the window shows it: the mark, the byte change and the file
// change (signed, grouped, in K, M, G or T where too wide) and the path
// below the root ("\" for the root), kChangeRowWidth characters at most.
std::string ChangeRowText(const survey::DirChange& change);

// Shows the window until Esc, or Enter on a directory of the map, whose row
// it answers (0 after Esc).  Enter on a vanished directory sounds the tone
// and the window stays.  The screen comes back as it was.
int32_t ShowChanges(survey::Program& p, survey::ChangeList& changes);

}  // namespace reports
