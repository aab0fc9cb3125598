// The walk's progress line.
#include "platform/scanfile/progressline.h"

#include "platform/core/account.h"
#include "platform/scanfile/scancompare.h"

namespace scanfile {

namespace {
// Columns the line may fill; a longer path is shortened from its left so that the line fits.
constexpr size_t kWidth = 79;
}

// True at most once every 200 ms; last_ starts at the clock's epoch, so the first call is always
// true.
bool ProgressLine::Wanted() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(200)) return false;
  last_ = now;
  return true;
}

// "N entries, B bytes, PATH", the path cut from the left to fit the line.
void ProgressLine::Entered(const WalkCounts& counts, const std::string& path) {
  std::string line = Grouped(counts.entries) + " entries, " + Grouped(counts.bytes) + " bytes, ";
  std::string shown = pc::ShownHostText(path);
  // Columns left for the path, never under 3: with 40 columns of counts, 39 remain, so a longer
  // path shows as "..." and its last 36 bytes.
  const size_t room = kWidth > line.size() + 3 ? kWidth - line.size() : 3;
  if (shown.size() > room) {
    size_t cut = shown.size() - (room - 3);
    while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
    shown = "..." + shown.substr(cut);
  }
  Show(line + shown);
}

void ProgressLine::Clear() {
  if (shown_ > 0) Show("");
}

void ProgressLine::Show(const std::string& line) {
  std::string out = "\r" + line;
  // Blanks cover what remains of a longer earlier line, and the line is then written again so the
  // cursor ends right after it.
  if (line.size() < shown_) out += std::string(shown_ - line.size(), ' ') + "\r" + line;
  shown_ = line.size();
  pc::WriteToStandardError(out + (line.empty() ? "\r" : ""));
}

}  // namespace scanfile
