// The graphics library on the machine: detection, mode changes and the
// drawing state (colour, fill, current position).
#include "platform/core/graph.h"

namespace pc {

// Nothing is bound here, and the result is always the EGA class, so this never reports a failure.
int RegisterBgiDriver(Machine&) { return graphdriver::Ega; }

int InitGraph(Machine& m, int& driver) {
  // A monochrome adapter counts as no graphics even when the backend reports one, and then the
  // call fails with -2 and driver set to Cga.
  const GraphicsAdapter found =
      IsMonoAdapter(m) ? GraphicsAdapter::None : m.backend->Graphics();
  if (found == GraphicsAdapter::None) {
    driver = graphdriver::Cga;
    return -2;
  }
  const bool vga = found == GraphicsAdapter::Vga;
  driver = vga ? graphdriver::Vga : graphdriver::Ega;
  // A fresh GraphState resets the colour and fill colour to 15, the fill to solid and the position
  // to (0, 0); EGA gets 640x350 at aspect 7750, so a radius of 100 has a y radius of 77.
  m.graph = std::make_unique<GraphState>();
  m.graph->frame = vga ? MakeFramebuffer(kGraphWidth, kVgaHeight, kVgaAspect)
                       : MakeFramebuffer(kGraphWidth, kEgaHeight, kEgaAspect);
  m.backend->ShowFrame(&m.graph->frame);
  return 0;
}

void CloseGraph(Machine& m) {
  if (!m.graph) return;
  // The backend only keeps a pointer to the frame, so it has to drop it before the GraphState that
  // owns the frame is freed.
  m.backend->ShowFrame(nullptr);
  m.graph.reset();
}

int GetMaxY(const Machine& m) { return m.graph ? m.graph->frame.height - 1 : -1; }

void SetColor(Machine& m, int colour) {
  // Only the low four bits are kept: colour 17 draws as 1.
  if (m.graph) m.graph->colour = static_cast<uint8_t>(colour & 15);
}

void OutTextXY(Machine& m, int x, int y, std::string_view text) {
  if (m.graph) DrawText(m.graph->frame, x, y, text, m.graph->colour);
}

void MoveTo(Machine& m, int x, int y) {
  if (!m.graph) return;
  m.graph->x = x;
  m.graph->y = y;
}

void LineTo(Machine& m, int x, int y) {
  if (!m.graph) return;
  DrawLine(m.graph->frame, m.graph->x, m.graph->y, x, y, m.graph->colour);
  // Going through MoveTo makes this line's end the start of the next LineTo.
  MoveTo(m, x, y);
}

void SetFillStyle(Machine& m, int pattern, int colour) {
  if (!m.graph) return;
  // Value-initialised, so every bit is clear and the whole inside takes colour 0; any pattern
  // number other than Empty or CloseDot, Solid included, fills solid.
  static constexpr FillPattern kEmpty{};
  m.graph->pattern = pattern == fillstyle::Empty      ? kEmpty
                     : pattern == fillstyle::CloseDot ? kCloseDotFill
                                                      : kSolidFill;
  m.graph->fillColour = static_cast<uint8_t>(colour & 15);
}

void PieSlice(Machine& m, int x, int y, int startDeg, int endDeg, int radius) {
  if (!m.graph) return;
  // The inside uses SetFillStyle's pattern and colour, and the outline uses the SetColor colour.
  const SliceStyle style{m.graph->pattern, m.graph->fillColour, m.graph->colour};
  DrawPieSlice(m.graph->frame, x, y, startDeg, endDeg, radius, style);
}

}  // namespace pc
