// Texts of a fixed width: right-aligned, left-filled and cut.
#include "screenutil/screenutil.h"

namespace su {

std::string RightAligned(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out.append(text);
  return out;
}

std::string LeftFilled(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string CutText(std::string_view text, size_t width) {
  return std::string(text.substr(0, width));
}

}  // namespace su
