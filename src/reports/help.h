// The help page: a framed panel of fixed text over the map, its keys and
// functions picked out in two emphasis colours, closed by any key.
#pragma once

#include <span>
#include <string_view>

#include "colourrecord/colourrecord.h"
#include "screenutil/screenutil.h"

namespace reports {

// The page's lines as they are written, from the panel's first line on.
std::span<const std::string_view> HelpLines();

// The page's colours: slots 4 to 7 of the colour set, or on a monochrome
// screen the normal colours with bright white for the emphasis.
struct HelpColours {
  const survey::ColourSet& set;
  bool monochrome = false;
};

// F1 in the map: shows the help page until a key is pressed, then puts the
// screen back as it was.
void HelpScreen(su::ScreenUtil& su, const HelpColours& colours);

}  // namespace reports
