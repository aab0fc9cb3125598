// Turns the bytes a terminal sends into BIOS key words.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace pc {

// Pure decoder over raw terminal bytes (no terminal calls, no clock):
// xterm, tmux/screen, rxvt and Linux console sequences, control characters,
// Alt (Esc and a character at once), ASCII, and UTF-8 text as code page 437.
class KeyDecoder {
 public:
  // Appends bytes read from the terminal.
  void Feed(std::string_view bytes);
  // The next finished key, if any.
  bool Next(uint16_t& word);
  // True while an unfinished sequence waits for more bytes.
  bool Waiting();
  // The Esc delay ran out: a held Esc becomes the Esc key and the bytes
  // after it count on their own; a cut-off UTF-8 character is dropped.
  void Expire();

 private:
  void Drain();
  std::string buffer_;
  std::deque<uint16_t> ready_;
};

}  // namespace pc
