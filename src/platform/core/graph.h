// The graphics library of the virtual PC: its EGA/VGA driver is built in.
// Starting graphics finds the adapter (VGA 640x480, EGA 640x350, or none),
// gives the machine a framebuffer and hands it to the backend to show in
// place of the text screen; leaving graphics brings the text screen back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/graphics.h"
#include "platform/core/machine.h"

namespace pc {

// Driver classes as detection reports them.
namespace graphdriver {
constexpr int Detect = 0, Cga = 1, Ega = 3, Vga = 9;
}  // namespace graphdriver

// Fill pattern numbers.
namespace fillstyle {
constexpr int Empty = 0, Solid = 1, CloseDot = 11;
}  // namespace fillstyle

// What the library keeps while graphics is on.
struct GraphState {
  Framebuffer frame;
  uint8_t colour = 15;
  FillPattern pattern = kSolidFill;
  uint8_t fillColour = 15;
  int x = 0, y = 0;  // the current position
};

// Binds the built-in EGA/VGA driver; a negative result on failure.
int RegisterBgiDriver(Machine& m);

// Starts graphics with automatic detection.  driver gets the class found
// (graphdriver::Vga, Ega, or Cga for anything below EGA); the result is 0
// when graphics is on, negative when no EGA or VGA adapter answered.
int InitGraph(Machine& m, int& driver);

// Leaves graphics: the framebuffer goes and the text screen shows again.
// Harmless when graphics is off.
void CloseGraph(Machine& m);

// The largest row of the framebuffer (479 on VGA, 349 on EGA); -1 when off.
int GetMaxY(const Machine& m);

// The drawing operations; each does nothing while graphics is off.
void SetColor(Machine& m, int colour);
void OutTextXY(Machine& m, int x, int y, std::string_view text);
void MoveTo(Machine& m, int x, int y);
void LineTo(Machine& m, int x, int y);  // moves the current position too
void SetFillStyle(Machine& m, int pattern, int colour);
// A filled pie slice, outlined in the drawing colour, aspect-corrected.
void PieSlice(Machine& m, int x, int y, int startDeg, int endDeg, int radius);

}  // namespace pc
