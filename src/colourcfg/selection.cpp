// The colour-picking loop, the run through the eight elements, and the
// defaults.
#include <string>

#include "colourcfg/configurator.h"

namespace colourcfg {

namespace {

// How an element's lock is found from the choices made before it.
enum class Lock { None, FgToMainBg, BgToHelpBg, BgToMainBg };

// One screen element: its title, its lock, and where its foreground and
// background go in the digits (0-based; -1: not stored).
struct Element {
  const char* title;
  Lock lock;
  int fgAt, bgAt;
};

const Element kElements[9] = {
    {},
    {"Main Screen Color Selection", Lock::None, 0, 4},
    {"Help Screen Color Selection", Lock::None, 6, 8},
    {"Help Line Color Selection", Lock::FgToMainBg, -1, 2},
    {"HELP SCREEN: First Emphasized Color Selection", Lock::BgToHelpBg, 10, -1},
    {"HELP SCREEN: Second Emphasized Color Selection", Lock::BgToHelpBg, 12, -1},
    {"Extension (2nd) Window Color Selection", Lock::None, 14, 16},
    {"Files (3rd) Window Color Selection", Lock::None, 18, 20},
    {"Main Screen Emphasied Color Selection", Lock::BgToMainBg, 22, -1},
};

int LockCodeOf(const Configurator& c, Lock lock) {
  switch (lock) {
    case Lock::FgToMainBg: return kLockFgToMainBg;
    case Lock::BgToHelpBg: return c.HelpBg;
    case Lock::BgToMainBg: return c.MainBg;
    case Lock::None: break;
  }
  return kLockNone;
}

void ApplyLock(const Configurator& c, int lockCode, int& fg, int& bg) {
  if (lockCode < kLockFgToMainBg) bg = lockCode;
  if (lockCode == kLockFgToMainBg) fg = c.MainBg;
}

// The arrows move the frame; it wraps at the palette's edges.
void Move(su::CommandCode cmd, int& fg, int& bg) {
  if (cmd == su::CmdUp) --bg;
  if (cmd == su::CmdDown) ++bg;
  if (cmd == su::CmdLeft) --fg;
  if (cmd == su::CmdRight) ++fg;
  bg = (bg + 8) % 8;
  fg = (fg + 16) % 16;
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// White on black, the row blanked, then the title (red on yellow on a
// colour screen) centred on row 2.
void ShowTitle(Configurator& c, std::string_view title) {
  pc::TextColor(c.m, colour::White);
  pc::TextBackground(c.m, colour::Black);
  su::CentreText(c.su, std::string(52, ' '), 2);
  if (!c.MonochromeScreen) {
    pc::TextColor(c.m, colour::Red);
    pc::TextBackground(c.m, colour::Yellow);
  }
  su::CentreText(c.su, title, 2);
  pc::TextColor(c.m, colour::White);
  pc::TextBackground(c.m, colour::Black);
}

// Ends the program with the screen cleared and the cursor back.
[[noreturn]] void Leave(Configurator& c) {
  su::UnderlineCursor(c.su);
  pc::ClrScr(c.m);
  pc::Exit(c.m, 0);
}

// Runs one element and stores its choice.
void RunElement(Configurator& c, int number) {
  const Element& e = kElements[number];
  c.ElementNumber = number;
  std::string pick;
  SelectColours(c, pick, e.title, LockCodeOf(c, e.lock));
  if (e.fgAt >= 0) c.ColourDigits.replace(static_cast<size_t>(e.fgAt), 2, pick.substr(0, 2));
  if (e.bgAt >= 0) c.ColourDigits.replace(static_cast<size_t>(e.bgAt), 2, pick.substr(2, 2));
  const int bg = std::stoi(pick.substr(2, 2));
  if (number == 1) c.MainBg = bg;
  if (number == 2) c.HelpBg = bg;
}

}  // namespace

void SelectColours(Configurator& c, std::string& pick, std::string_view title, int lockCode) {
  ShowTitle(c, title);
  int fg = 0, bg = 0;
  su::CommandCode cmd;
  do {
    ApplyLock(c, lockCode, fg, bg);
    ShowSample(c, fg, bg);
    const int x1 = 3 * fg + 2, y1 = 2 * bg + 5;
    su::DrawSingleBox(c.su, x1, y1, x1 + 2, y1 + 2);
    cmd = su::GetCommand(c.su);
    su::EraseBox(c.su, x1, y1, x1 + 2, y1 + 2);
    Move(cmd, fg, bg);
    ApplyLock(c, lockCode, fg, bg);
    if (cmd == su::CmdF2) ShowZoom(c, fg, bg);
    if (cmd == su::CmdF1) ShowConfigHelp(c);
    if (cmd == su::CmdF3) RestoreDefaults(c);
    if (cmd == su::CmdEsc || cmd == su::CmdF3) Leave(c);
  } while (cmd != su::CmdEnter);
  pick += TwoDigits(fg) + TwoDigits(bg);
  su::Tone(c.su, 55, 55);
}

void RestoreDefaults(Configurator& c) {
  c.ColourDigits = survey::kRecordDefaultDigits;
  AskTitleWait(c);
  PatchExecutable(c.m, c.su, c.target, c.ColourDigits);
}

void RunConfigurator(pc::Machine& m) {
  Configurator c(m);
  su::InitScreenUtil(c.su, m);
  OpenTargetFile(m, c.su, c.target);
  DrawMainScreen(c);
  DrawPalette(c);
  for (int number = 1; number <= 8; ++number) RunElement(c, number);
  AskTitleWait(c);
  pc::TextBackground(m, colour::Black);
  PatchExecutable(m, c.su, c.target, c.ColourDigits);
  Leave(c);
}

}  // namespace colourcfg
