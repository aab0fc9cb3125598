// Fuzzes the matcher that picks the terminal's replies out of the input.
// Every byte must come out once, as a key, inside a reply or at the flush;
// bytes fed one at a time must give what they give at once; and the choice
// of graphics must accept whatever replies were picked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/termquery.h"

namespace {

struct Outcome {
  std::string keys;
  std::vector<std::string> replies;
  bool attributes = false;
  bool operator==(const Outcome&) const = default;
};

Outcome Match(std::string_view bytes, size_t chunk) {
  pc::ReplyMatcher matcher;
  Outcome out;
  for (size_t at = 0; at < bytes.size(); at += chunk) out.keys += matcher.Feed(bytes.substr(at, chunk));
  out.keys += matcher.Flush();
  out.replies = matcher.Replies();
  out.attributes = matcher.SawDeviceAttributes();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Outcome whole = Match(bytes, size == 0 ? 1 : size);
  size_t total = whole.keys.size();
  for (const std::string& r : whole.replies) {
    if (r.size() < 2 || r[0] != '\x1b') std::abort();  // a reply that is not a sequence
    total += r.size();
  }
  if (total != size) std::abort();  // bytes lost or made up
  if (!(Match(bytes, 1) == whole)) std::abort();
  const pc::GraphicsChoice choice = pc::ChooseGraphics(whole.replies);
  if (choice.pixelWidth < 0 || choice.pixelHeight < 0) std::abort();
  return 0;
}
