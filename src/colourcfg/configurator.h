// The colour configurator: its state for the run, its screens and the
// colour-picking loop that runs once for each of the survey program's eight
// screen elements.
#pragma once

#include <string>
#include <string_view>

#include "colourcfg/patcher.h"
#include "colourrecord/colourrecord.h"
#include "platform/core/machine.h"
#include "screenutil/screenutil.h"

namespace colourcfg {

// The text colours by name.
namespace colour = su::colour;

// LockCode values of SelectColours besides a locked background 0..7.
constexpr int kLockNone = 255;
constexpr int kLockFgToMainBg = 254;

struct Configurator {
  explicit Configurator(pc::Machine& machine) : m(machine) {}
  pc::Machine& m;
  su::ScreenUtil su;
  TargetFile target;
  bool MonochromeScreen = false;
  // The digit field of the colour record, filled by position.
  std::string ColourDigits = std::string(survey::kRecordDigitsLength, '0');
  int ElementNumber = 1;  // 1..8, selects the sample's text
  int MainBg = 0;         // background chosen for the main screen
  int HelpBg = 0;         // background chosen for the help screen
  su::ScreenImage ZoomImage{};
  su::ScreenImage HelpImage{};
};

// The whole run: opens CVSU.EXE, shows the main screen, runs the eight
// elements and the title question, writes the digits and ends (exit code 0).
[[noreturn]] void RunConfigurator(pc::Machine& m);

// ---- Screens --------------------------------------------------------------
// Clears the screen, writes the heading, the palette header and the hint
// line, and decides MonochromeScreen.
void DrawMainScreen(Configurator& c);
// One "X" per foreground 0..15 (columns 3..48) and background 0..7 (rows
// 6..20), each in its own colours.
void DrawPalette(Configurator& c);
// The framed sample window on the right, in fg on bg, with the text of
// ElementNumber; ends in white on black.
void ShowSample(Configurator& c, int fg, int bg);
// A whole screen of sample text in fg on bg until Enter; the screen comes
// back as it was.
void ShowZoom(Configurator& c, int fg, int bg);
// The help box until any key; the screen comes back as it was.
void ShowConfigHelp(Configurator& c);
// Asks whether the survey program's title screen waits for Enter and sets
// the last two digits: "11" for Y or y, "00" for any other key.
void AskTitleWait(Configurator& c);

// ---- Selection ------------------------------------------------------------
// The picking loop for one element: the arrows move the frame on the
// palette (wrapping; a locked direction never moves), F1 help, F2 preview,
// F3 writes the defaults and ends, Esc ends without writing, Enter accepts.
// Appends fg then bg, two digits each, to pick.
void SelectColours(Configurator& c, std::string& pick, std::string_view title, int lockCode);
// Asks the title question and writes the shipped digits, with its answer,
// into CVSU.EXE; the choices of earlier elements are dropped.
void RestoreDefaults(Configurator& c);

}  // namespace colourcfg
