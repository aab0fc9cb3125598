// Host names as the screens and files show them: in code page 437, fitted
// to a field with "~" where they are cut, and kept clear of control bytes
// in the files the program writes.
#include "platform/core/cp437.h"
#include "screenutil/screenutil.h"

namespace su {

std::string ShownHostName(std::string_view hostName) { return pc::HostNameToCp437(hostName); }

std::string FittedName(std::string_view shown, size_t width) {
  if (shown.size() <= width) return std::string(shown);
  if (width == 0) return {};
  return std::string(shown.substr(0, width - 1)) + '~';
}

std::string FittedFromLeft(std::string_view shown, size_t width) {
  if (shown.size() <= width) return std::string(shown);
  if (width == 0) return {};
  return '~' + std::string(shown.substr(shown.size() - (width - 1)));
}

std::string FittedWithTail(std::string_view shown, size_t width, size_t tail) {
  if (shown.size() <= width) return std::string(shown);
  if (tail + 1 >= width) return FittedFromLeft(shown, width);
  const size_t head = width - 1 - tail;
  return std::string(shown.substr(0, head)) + '~' + std::string(shown.substr(shown.size() - tail));
}

std::string FileSafeText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace su
