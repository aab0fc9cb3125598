// Showing the graphics adapter's framebuffer on the terminal in the best
// form it offers: sixel, the kitty protocol, or half-block characters.  The
// terminal is asked once, at the first picture, with a short time limit.
#pragma once

#include <functional>
#include <string>

#include "platform/core/graphics.h"
#include "platform/term/termquery.h"

namespace pc {

// Where the picture goes and how the terminal's answers come back.
struct FrameIo {
  int outFd = 1;
  // One input byte within timeoutMs; negative when none came (or not a byte).
  std::function<int(int timeoutMs)> readByte;
  // Input bytes that are no replies: keys the user typed meanwhile.
  std::function<void(const std::string&)> keys;
  bool multiplexer = false;  // inside tmux or screen: only the queries they answer
};

// The picture fitted into the terminal: size and top left corner in pixels
// and in cells.  Keeps the 4:3 shape of the monitor and leaves the last
// text row free so that an image never scrolls the terminal.  With a
// wholeWidth, a terminal that has the room gets the picture at a
// whole-number multiple of that width (1:1, 2:1, ...) rather than just
// fitted.
struct FramePlacement {
  int width = 0, height = 0;  // pixels
  int col = 0, row = 0;       // 0-based cell of the top left corner
  int cols = 0, rows = 0;     // cells covered
};
FramePlacement PlaceFrame(int lines, int cols, int pixelWidth, int pixelHeight,
                          int wholeWidth = 0);

class FrameDisplay {
 public:
  // Sends the queries and waits (at most timeoutMs) for the answers.
  void Detect(const FrameIo& io, int timeoutMs = 300);
  bool Detected() const { return detected_; }
  // Input read after the wait, while replies are still due (a slow
  // terminal, a reply cut in two): the bytes with the replies taken out.
  std::string TakeReplies(std::string_view bytes);
  // After a pause in the input: held bytes that are keys after all, and
  // whether there are any.
  std::string ReleaseKeys() { return replies_.ReleaseKeys(); }
  bool HoldsKeys() const { return replies_.HoldsKeys(); }
  GraphicsProtocol Protocol() const { return choice_.protocol; }

  // The picture to show from now on; nullptr goes back to text.  Returns the
  // bytes that take a shown image away (empty when there is none).
  std::string Set(const Framebuffer* frame);
  bool Active() const { return frame_ != nullptr; }

  // Half-blocks in the exact palette, written past curses (on a terminal
  // that takes 24-bit colour); skipLastCell: writing the terminal's bottom
  // right cell would scroll it.
  void UseTrueColour(bool on, bool skipLastCell) {
    trueColour_ = on;
    skipLastCell_ = skipLastCell;
  }

  // Draws into curses' screen (black for images, half-blocks otherwise) and
  // returns the image bytes to send after curses has updated the terminal
  // (empty when the image is already shown at this size).  pairFor gives
  // the colour pair of two terminal colours; colours is the terminal's count.
  std::string Draw(int lines, int cols, int outFd, const std::function<short(int, int)>& pairFor,
                   int colours);

 private:
  void DrawHalfBlocks(int lines, int cols, const std::function<short(int, int)>& pairFor,
                      int colours);
  void DrawBlack(int lines, int cols, const std::function<short(int, int)>& pairFor, int colours);
  std::string Image(int lines, int cols, int outFd);

  const Framebuffer* frame_ = nullptr;
  bool detected_ = false;
  ReplyMatcher replies_;
  GraphicsChoice choice_;
  bool imageShown_ = false;
  int shownLines_ = -1, shownCols_ = -1;
  bool trueColour_ = false, skipLastCell_ = false;
};

}  // namespace pc
