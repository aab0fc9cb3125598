// Small screen and text services shared by both programs: text at fixed
// places, frames, the hint line, date and time, number texts, screen save
// and restore, tone, cursor and key commands, and the shared colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/machine.h"

namespace su {

// The 16 text colours by name, and the blink bit of a text colour.
namespace colour {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
              LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
              LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;
constexpr int Blink = 128;
}  // namespace colour

// The colours the other screens draw with.  Start values depend on the
// display (see InitScreenUtil); the programs may overwrite them.
struct Colours {
  int16_t NormalFg = 11;
  int16_t NormalBg = 1;
  int16_t HintBg = 15;
  int16_t AlertFg = 14;
  int16_t AlertBg = 4;
};

// The whole text screen as the adapter holds it.
using ScreenImage = std::array<uint8_t, pc::kScreenBytes>;

// The key commands GetCommand returns.
enum CommandCode : uint8_t {
  CmdNone = 0,
  CmdF1 = 1, CmdF2, CmdF3, CmdF4, CmdF5, CmdF6, CmdF7, CmdF8, CmdF9, CmdF10,
  CmdShiftF1 = 11,
  CmdEnter = 12,
  CmdTab = 13,
  CmdShiftTab = 14,
  CmdBackspace = 15,
  CmdUp = 16,
  CmdDown = 17,
  CmdRight = 18,
  CmdLeft = 19,
  CmdDel = 20,
  CmdIns = 21,
  CmdHome = 22,
  CmdEsc = 23,
  CmdEnd = 24,
  CmdPrintable = 25,
  CmdNumeric = 26,
  CmdSpace = 27,
  CmdPgUp = 28,
  CmdPgDn = 29,
  CmdCtrlHome = 30,
  CmdCtrlEnd = 31,
  CmdCtrlPgUp = 32,
  CmdCtrlPgDn = 33,
};

// The module's state: the colours and the prebuilt 80-character lines.
struct ScreenUtil {
  pc::Machine* m = nullptr;
  Colours colours;
  std::string SingleLine;  // 80 x C4h
  std::string DoubleLine;  // 80 x CDh
  std::string BlankLine;   // 80 blanks
};

// Builds the lines and sets the colours for a colour or monochrome display.
void InitScreenUtil(ScreenUtil& su, pc::Machine& m);

// Go to (x, y); NormalBg on HintBg; write; then NormalFg on NormalBg.
void WriteInverseAt(ScreenUtil& su, int x, int y, std::string_view text);
// Letters a..z become A..Z.
void UpperCaseText(std::string& text);
// Inserts "," between groups of three digits of a number's integer part,
// keeping leading blanks and any fraction.
void InsertThousandsSeparators(std::string& text);
std::string IntToGroupedText(int32_t value);
std::string LongToGroupedText(int64_t value);
// A number for a field of the given width that never shows it cut short:
// the grouped (or plain) decimal text when it fits, otherwise the value in
// the smallest 1024-based unit that fits, the unit's letter right after the
// figure ("120,564K", "12K", "3G").  The result may be wider than width
// only when even terabytes do not fit.
std::string FitNumber(int64_t value, int width, bool grouped);
// The value in a 1024-based unit (power 1 = K, 2 = M, 3 = G, 4 = T), rounded
// to the nearest, grouped, written as FitNumber writes units ("120,564K").
std::string GroupedInUnit(int64_t value, int power);
// Fixed-point text with the given number of decimals, rounded, no blanks.
std::string RealToText(double value, int decimals);
// Fixed-width texts: text with blanks in front up to width (a longer text
// is kept whole); text followed by blanks, cut to exactly width; text cut to
// at most width.
std::string RightAligned(std::string_view text, size_t width);
std::string LeftFilled(std::string_view text, size_t width);
std::string CutText(std::string_view text, size_t width);
// Long names: a host name (UTF-8) in code page 437 as the screen shows it;
// a shown name fitted to width, its last character that fits replaced by
// "~" when it is longer; the same cut from the left ("~" first, then its
// end); and cut in the middle, keeping its last tail characters after the
// "~".  FileSafeText puts "?" for every byte below 0x20 and for 0x7F, so
// that a text written to a file breaks no line and ends no file.
std::string ShownHostName(std::string_view hostName);
std::string FittedName(std::string_view shown, size_t width);
std::string FittedFromLeft(std::string_view shown, size_t width);
std::string FittedWithTail(std::string_view shown, size_t width, size_t tail);
std::string FileSafeText(std::string_view text);
// Row 25, columns 1..79, in the hint colours; then normal colours.
void ShowHintLine(ScreenUtil& su, std::string_view text);
// "DATE: YY/MM/DD" and "      HH:MM AM" at (x, y), each ended by a line end.
void ShowDate(ScreenUtil& su, int x, int y);
void ShowTime(ScreenUtil& su, int x, int y);
bool IsMonochrome(const ScreenUtil& su);
void SaveScreen(ScreenUtil& su, ScreenImage& image);
void RestoreScreen(ScreenUtil& su, const ScreenImage& image);

// The whole text screen saved as a window opens and put back as it leaves,
// by whatever way it leaves: each window holds its own.
class SavedScreen {
 public:
  explicit SavedScreen(ScreenUtil& su) : su_(su) { SaveScreen(su_, image_); }
  ~SavedScreen() { RestoreScreen(su_, image_); }
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

 private:
  ScreenUtil& su_;
  ScreenImage image_{};
};

// Speaker on at hz for ms milliseconds; returns after the tone.
void Tone(ScreenUtil& su, int hz, int ms);
void UnderlineCursor(ScreenUtil& su);
void HideCursor(ScreenUtil& su);
void DrawSingleBox(ScreenUtil& su, int x1, int y1, int x2, int y2);
void DrawDoubleBox(ScreenUtil& su, int x1, int y1, int x2, int y2);
void EraseBox(ScreenUtil& su, int x1, int y1, int x2, int y2);
// Writes text on row y from column 40 - length div 2.
void CentreText(ScreenUtil& su, std::string_view text, int y);
// Hides the cursor, waits for one key and classifies it.
CommandCode GetCommand(ScreenUtil& su);

}  // namespace su
