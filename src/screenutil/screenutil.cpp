// Screen services shared by both programs: start values, inverse text, the
// hint line, date and time, screen copies, tone, cursor, frames and centred
// text.  Everything is written through the text driver in the current
// window and colours.
#include "screenutil/screenutil.h"

#include <cstdio>

namespace su {

namespace {

// The characters of one kind of frame.
struct FrameChars {
  // Only the corners and the vertical side are held here; DrawFrame takes the horizontal edges
  // from one of the prebuilt lines in ScreenUtil.
  char topLeft, topRight, bottomLeft, bottomRight, vertical;
};

constexpr FrameChars kSingleFrame{'\xDA', '\xBF', '\xC0', '\xD9', '\xB3'};
constexpr FrameChars kDoubleFrame{'\xC9', '\xBB', '\xC8', '\xBC', '\xBA'};
// Blanks in every position, so EraseBox clears a frame by drawing it with these and BlankLine,
// using the same steps as a visible frame.
constexpr FrameChars kBlankFrame{' ', ' ', ' ', ' ', ' '};

// Moves the cursor and then writes, so the text takes whatever colours are current; callers set
// the colours first.
void WriteAt(pc::Machine& m, int x, int y, std::string_view text) {
  pc::GotoXY(m, x, y);
  pc::Write(m, text);
}

// Restores the colours every other write expects; called after each inverse write so that later
// writes are not left inverted.
void SetNormalColours(ScreenUtil& su) {
  pc::TextColor(*su.m, su.colours.NormalFg);
  pc::TextBackground(*su.m, su.colours.NormalBg);
}

// Inverse text is NormalBg on HintBg, so inverse text and the hint line share one background.
void SetInverseColours(ScreenUtil& su) {
  pc::TextColor(*su.m, su.colours.NormalBg);
  pc::TextBackground(*su.m, su.colours.HintBg);
}

// Corners first (top left, bottom right, top right, bottom left), then the
// horizontal edges cut from line, then the sides row by row.
void DrawFrame(ScreenUtil& su, int x1, int y1, int x2, int y2, const FrameChars& f,
               const std::string& line) {
  pc::Machine& m = *su.m;
  WriteAt(m, x1, y1, std::string_view(&f.topLeft, 1));
  WriteAt(m, x2, y2, std::string_view(&f.bottomRight, 1));
  WriteAt(m, x2, y1, std::string_view(&f.topRight, 1));
  WriteAt(m, x1, y2, std::string_view(&f.bottomLeft, 1));
  // Inner width between the corners: with x2 = x1 + 1 it is 0 and no edge is written; a width
  // above the line's 80 characters gives an edge of 80.
  const int w = x2 - x1 - 1;
  if (w > 0) {
    const std::string_view edge = std::string_view(line).substr(0, static_cast<size_t>(w));
    WriteAt(m, x1 + 1, y1, edge);
    WriteAt(m, x1 + 1, y2, edge);
  }
  // Only the rows strictly between top and bottom get sides; none when y2 <= y1 + 1.
  for (int r = y1 + 1; r <= y2 - 1; ++r) {
    WriteAt(m, x1, r, std::string_view(&f.vertical, 1));
    WriteAt(m, x2, r, std::string_view(&f.vertical, 1));
  }
}

// Two digits with a leading zero below 10.
std::string TwoDigits(int value) {
  char buf[16];
  // A minimum width of two: 7 gives "07", while 123 stays "123".
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

}  // namespace

void InitScreenUtil(ScreenUtil& su, pc::Machine& m) {
  // Set first, because IsMonochrome below reads the adapter through su.m.
  su.m = &m;
  su.SingleLine.assign(pc::kCols, '\xC4');
  su.DoubleLine.assign(pc::kCols, '\xCD');
  su.BlankLine.assign(pc::kCols, ' ');
  if (IsMonochrome(su))
    su.colours = Colours{.NormalFg = 7, .NormalBg = 0, .HintBg = 15, .AlertFg = 15, .AlertBg = 0};
  else
    su.colours = Colours{.NormalFg = 11, .NormalBg = 1, .HintBg = 15, .AlertFg = 14, .AlertBg = 4};
}

void WriteInverseAt(ScreenUtil& su, int x, int y, std::string_view text) {
  pc::GotoXY(*su.m, x, y);
  SetInverseColours(su);
  pc::Write(*su.m, text);
  SetNormalColours(su);
}

void ShowHintLine(ScreenUtil& su, std::string_view text) {
  SetInverseColours(su);
  // Cut and then padded to exactly kCols - 1 characters, so an old, longer hint is fully
  // overwritten from column 1 while the last column stays untouched.
  std::string line(text.substr(0, pc::kCols - 1));
  line.resize(pc::kCols - 1, ' ');
  WriteAt(*su.m, 1, pc::kRows, line);
  SetNormalColours(su);
}

void ShowDate(ScreenUtil& su, int x, int y) {
  const pc::DateTime now = pc::Now(*su.m);
  pc::GotoXY(*su.m, x, y);
  pc::WriteLn(*su.m, "DATE: " + TwoDigits(now.year % 100) + "/" + TwoDigits(now.month) + "/" +
                         TwoDigits(now.day));
}

void ShowTime(ScreenUtil& su, int x, int y) {
  const pc::DateTime now = pc::Now(*su.m);
  // 13 becomes 1 PM, 12 stays 12 and shows PM (12 < 12 is false), and 0 stays 0, giving " 0:05
  // AM".
  const int hour = now.hour > 12 ? now.hour - 12 : now.hour;
  char text[32];
  std::snprintf(text, sizeof text, "      %2d:%02d %s", hour, now.minute,
                now.hour < 12 ? "AM" : "PM");
  pc::GotoXY(*su.m, x, y);
  pc::WriteLn(*su.m, text);
}

bool IsMonochrome(const ScreenUtil& su) { return pc::IsMonoAdapter(*su.m); }

// A plain copy of the adapter's bytes; RestoreScreen writes all of them back, undoing anything
// drawn in between.
void SaveScreen(ScreenUtil& su, ScreenImage& image) { image = su.m->screen.bytes; }

void RestoreScreen(ScreenUtil& su, const ScreenImage& image) { su.m->screen.bytes = image; }

void Tone(ScreenUtil& su, int hz, int ms) { pc::Sound(*su.m, hz, ms); }

void UnderlineCursor(ScreenUtil& su) {
  if (su.m->crtcPort == pc::kColourCrtc)
    pc::SetCursorShape(*su.m, 6, 7);
  else
    pc::SetCursorShape(*su.m, 11, 12);
}

void HideCursor(ScreenUtil& su) {
  // Keeps the end byte and sets bit 0x20 in the start (high) byte; UnderlineCursor later sets a
  // whole new shape, which clears that bit again.
  const uint16_t shape = pc::GetCursorShape(*su.m);
  pc::SetCursorShape(*su.m, static_cast<uint8_t>((shape >> 8) | 0x20),
                     static_cast<uint8_t>(shape & 0xFF));
}

void DrawSingleBox(ScreenUtil& su, int x1, int y1, int x2, int y2) {
  DrawFrame(su, x1, y1, x2, y2, kSingleFrame, su.SingleLine);
}

void DrawDoubleBox(ScreenUtil& su, int x1, int y1, int x2, int y2) {
  DrawFrame(su, x1, y1, x2, y2, kDoubleFrame, su.DoubleLine);
}

void EraseBox(ScreenUtil& su, int x1, int y1, int x2, int y2) {
  DrawFrame(su, x1, y1, x2, y2, kBlankFrame, su.BlankLine);
}

void CentreText(ScreenUtil& su, std::string_view text, int y) {
  // Assumes 80 columns: a 10-character text starts at column 35, and an 11-character one does too,
  // so an odd extra character falls to the right.
  WriteAt(*su.m, 40 - static_cast<int>(text.size() / 2), y, text);
}

}  // namespace su
