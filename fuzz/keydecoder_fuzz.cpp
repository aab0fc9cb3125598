// Fuzzes the key decoder with arbitrary terminal bytes.  It must never
// fail, must give up every held byte once the Esc delay runs out, and for
// input no longer than its longest sequence it must decode the same keys
// whether the bytes come at once or one at a time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/term/keydecoder.h"

namespace {

constexpr size_t kLongestSequence = 32;

// Every key the decoder gives for the bytes, fed in chunks of the given
// size with the keys taken after each chunk, then the delay run out.
std::vector<uint16_t> Decode(std::string_view bytes, size_t chunk) {
  pc::KeyDecoder decoder;
  std::vector<uint16_t> keys;
  uint16_t word = 0;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    decoder.Feed(bytes.substr(at, chunk));
    while (decoder.Next(word)) keys.push_back(word);
  }
  decoder.Expire();
  while (decoder.Next(word)) keys.push_back(word);
  if (decoder.Waiting()) std::abort();  // bytes held after the delay ran out
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<uint16_t> whole = Decode(bytes, size == 0 ? 1 : size);
  if (whole.size() > size) std::abort();  // more keys than bytes
  const std::vector<uint16_t> single = Decode(bytes, 1);
  if (size <= kLongestSequence && single != whole) std::abort();
  return 0;
}
