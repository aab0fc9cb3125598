// The help page: a framed panel of fixed text over the map, its keys and
// functions picked out in two emphasis colours, closed by any key.
#pragma once

#include <span>
#include <string_view>

#include "survey/program.h"

namespace reports {

// The page's lines as they are written, from the panel's first line on.
std::span<const std::string_view> HelpLines();

// F1 in the map: shows the help page until a key is pressed, then puts the
// screen back as it was.
void HelpScreen(survey::Program& p);

}  // namespace reports
