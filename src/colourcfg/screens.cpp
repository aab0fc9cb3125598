// The configurator's screens: the main screen with its palette, the sample
// window, the full-screen preview, the help box and the title question.
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "colourcfg/configurator.h"

namespace colourcfg {

namespace {

// The sample window's text for each element (index 1..8).
const std::array<std::vector<const char*>, 9> kSampleLines = {{
    {},
    {"This color combination", "will be used for the CVSU ", "DIRECTORY Window, or the  ",
     "\"Main Screen\".            "},
    {"This color combination", "will be used for the HELP ", "Screen.                   "},
    {"This color combination", "will be used for the HELP ", "or Hint Line on the MAIN  ",
     "Screen, where it lists the", "purpose of the Function ", "Keys."},
    {"This is the first ", "ENHANCED color on the HELP", "Screen, where it high-",
     "lights certain KEYS."},
    {"This is the second ", "ENHANCED color on the HELP", "Screen, where it high-",
     "lights the FUNCTIONS of", "certain keys."},
    {"This color combination", "will be used for the (2nd)", "EXTENSION Window.  "},
    {"This color combination", "will be used for the (3rd)", "FILES Window.  "},
    {"This color combination", "will be used on the MAIN", "SCREEN to emphasize the",
     "title and AVAILABLE space."},
}};

// The help box's lines; an empty text stands for an empty line.
const char* const kHelpLines[] = {
    "          Color Selection / Installation for CVSU v2.31:",
    "",
    " Use the Up / Down arrow keys to select the background color.",
    "",
    " Use the Left / Right arrow keys to select the foreground color",
    "",
    " For the Help Line and the two Emphasied help colors the ",
    " background color is the same as the relevant Screen background.",
    "",
    " The window on the right shows a sample of the selected colors.",
    "",
    " F2 gives you a full page preview of current color combination.",
    "",
    " F3 resets the color combinations to the DEFAULT SETTINGS.",
    "",
};

// Sets both the text colour and the background, so the next write uses this pair until another
// call changes either one.
void SetColours(pc::Machine& m, int fg, int bg) {
  pc::TextColor(m, fg);
  pc::TextBackground(m, bg);
}

}  // namespace

void DrawMainScreen(Configurator& c) {
  pc::ClrScr(c.m);
  su::CentreText(c.su, "CVSU 2.31 Color Configuration Screen", 1);
  pc::TextColor(c.m, colour::Yellow);
  pc::GotoXY(c.m, 4, 4);
  pc::Write(c.m, "<------------ FOREGROUND COLORS ------------>");
  // Any CRTC port other than the colour one counts as monochrome; ShowConfigHelp and the element
  // titles read this flag, so it must be set before either runs.
  c.MonochromeScreen = c.m.crtcPort != pc::kColourCrtc;
  su::ShowHintLine(c.su, " ESC=Exit   F1=Help   F2=Zoom   F3=Rest Dflts   Use: "
                         "\x18 \x19\x1A \x1B to move BOX");
}

void DrawPalette(Configurator& c) {
  for (int bg = 0; bg <= 7; ++bg) {
    for (int fg = 0; fg <= 15; ++fg) {
      // Foreground 0..15 maps to columns 3..48, three apart, and background 0..7 maps to rows
      // 6..20, two apart. For example, fg 5, bg 2 gives column 18, row 10. SelectColours frames
      // that cell with a box at columns 17..19, rows 9..11, which puts the X at the box's centre.
      pc::GotoXY(c.m, 3 * (fg + 1), 2 * (bg + 1) + 4);
      SetColours(c.m, fg, bg);
      pc::Write(c.m, "X");
    }
  }
}

void ShowSample(Configurator& c, int fg, int bg) {
  // The frame spans columns 51..79 and rows 5..21. The window inside it is one cell smaller on
  // each side, so ClrScr fills only the inside with bg.
  su::DrawDoubleBox(c.su, 51, 5, 79, 21);
  pc::Window(c.m, 52, 6, 78, 20);
  SetColours(c.m, fg, bg);
  pc::ClrScr(c.m);
  // Index 0 is the empty entry, so a sample for element 0 writes no text. Values outside 0..8 make
  // at() throw.
  for (const char* line : kSampleLines.at(static_cast<size_t>(c.ElementNumber)))
    pc::WriteLn(c.m, line);
  // The full-screen window must come back before anything else is drawn; otherwise later GotoXY
  // calls on the palette would be taken relative to the sample window.
  pc::Window(c.m, 1, 1, pc::kCols, pc::kRows);
  SetColours(c.m, colour::White, colour::Black);
}

void ShowZoom(Configurator& c, int fg, int bg) {
  // Saves the screen before any change, so RestoreScreen below can put back the palette and the
  // frame exactly.
  su::SaveScreen(c.su, c.ZoomImage);
  SetColours(c.m, fg, bg);
  pc::ClrScr(c.m);
  for (int row = 1; row <= 24; ++row)
    pc::WriteLn(c.m, "Here is a sample of what this color selection will look like on a full screen.");
  su::ShowHintLine(c.su, "                 Hit ENTER to continue...");
  pc::ReadLn(c.m);
  // Restoring the image brings back the characters on screen, but later writes use the current
  // colours, so these are set back to white on black first.
  SetColours(c.m, colour::White, colour::Black);
  su::RestoreScreen(c.su, c.ZoomImage);
}

// The box keeps the colours that are current; its inside is white on blue
// on a colour screen, with the note in yellow and the prompt in black.
void ShowConfigHelp(Configurator& c) {
  su::SaveScreen(c.su, c.HelpImage);
  su::DrawSingleBox(c.su, 7, 4, 74, 23);
  pc::Window(c.m, 8, 5, 73, 22);
  if (!c.MonochromeScreen) SetColours(c.m, colour::White, colour::Blue);
  pc::ClrScr(c.m);
  for (const char* line : kHelpLines) pc::WriteLn(c.m, line);
  if (!c.MonochromeScreen) pc::TextColor(c.m, colour::Yellow);
  pc::WriteLn(c.m, ">>> NOTE: This program only works on CVSU version 2.3x <<<");
  if (!c.MonochromeScreen) pc::TextColor(c.m, colour::Black);
  pc::WriteLn(c.m, "                     Hit any key to continue");
  pc::BiosReadKey(c.m);
  // On a colour screen the normal colours from the screen utility are put back. On a monochrome
  // screen the colours were never changed, so they are left as they were.
  if (!c.MonochromeScreen) SetColours(c.m, c.su.colours.NormalFg, c.su.colours.NormalBg);
  pc::Window(c.m, 1, 1, pc::kCols, pc::kRows);
  su::RestoreScreen(c.su, c.HelpImage);
}

void AskTitleWait(Configurator& c) {
  pc::ClrScr(c.m);
  pc::WriteLn(c.m, "Do you want to have to Hit Enter to Continue after the ");
  pc::WriteLn(c.m, "CVSU title screen ? Yes / No [Y=Yes, Any other key for No]");
  // The key is upper-cased so that 'y' and 'Y' both mean yes.
  const int key = std::toupper(pc::ReadKey(c.m));
  const std::string answer = key == 'Y' ? "1111" : "0000";
  // Digits 2..3 of the answer go into positions 24 and 25 of the record's digit field. Y gives
  // "11" there; any other key gives "00". The earlier digits stay as they were.
  c.ColourDigits.replace(24, 2, answer.substr(2, 2));
}

}  // namespace colourcfg
