// Asking a terminal which graphics it shows: the queries, a matcher that
// picks the terminal's replies out of the input bytes (beside the key
// decoder, which gets every other byte), and the choice made from the
// replies.  Pure: no terminal calls, no clock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A kitty graphics query, the text area's size in pixels, and the primary
// device attributes last: every terminal answers those, so their reply ends
// the wait.  Inside a multiplexer the kitty query stays out: tmux and screen
// take an APC string for a window title and would show it there.
std::string GraphicsQueries(bool multiplexer = false);

// Whether the program runs inside tmux or screen: TMUX or STY set (null
// when not), or a terminal type of the screen or tmux families.
bool InsideMultiplexer(const char* tmux, const char* sty, std::string_view type);

class ReplyMatcher {
 public:
  // Takes bytes read from the terminal; keeps the replies and gives back the
  // bytes that are not replies (keys), in order.  An unfinished sequence
  // is held until more bytes come or Flush.
  std::string Feed(std::string_view bytes);
  // The bytes held back (the wait is over): they count as keys after all.
  std::string Flush();
  // After a pause in the input: the held bytes that may be keys (a lone
  // Esc, a sequence cut short); the beginning of a reply stays held for
  // the rest of it, which may come late.
  std::string ReleaseKeys();
  // Whether bytes are held that a pause would release as keys.
  bool HoldsKeys() const;
  const std::vector<std::string>& Replies() const { return replies_; }
  // Whether the device-attributes reply has come.
  bool SawDeviceAttributes() const { return sawAttributes_; }

 private:
  std::string held_;
  std::vector<std::string> replies_;
  bool sawAttributes_ = false;
};

enum class GraphicsProtocol { HalfBlocks, Sixel, Kitty };

struct GraphicsChoice {
  GraphicsProtocol protocol = GraphicsProtocol::HalfBlocks;
  int pixelWidth = 0, pixelHeight = 0;  // the text area, 0 when not told
};

// Sixel when the device attributes include 4, else kitty when it answered
// its query with OK, else half-blocks.
GraphicsChoice ChooseGraphics(const std::vector<std::string>& replies);

}  // namespace pc
