// A small program on the terminal backend for the end-to-end tests: a
// double frame, a single frame, an inverse title and the hint line, then
// the count and code of every key command at a fixed place until Esc, which
// ends it with the message in TERMDEMO_MESSAGE when that is set.
#include <cstdio>
#include <cstdlib>

#include "platform/term/start.h"
#include "screenutil/screenutil.h"

namespace {

// The fixed screen the tests look for.
void DrawDemoScreen(su::ScreenUtil& su) {
  pc::Machine& m = *su.m;
  pc::TextColor(m, su.colours.NormalFg);
  pc::TextBackground(m, su.colours.NormalBg);
  pc::ClrScr(m);
  su::DrawDoubleBox(su, 1, 1, 80, 24);
  su::DrawSingleBox(su, 20, 6, 60, 16);
  su::WriteInverseAt(su, 33, 8, " TERMINAL TEST ");
  su::ShowHintLine(su, "Press keys  Esc ends");
}

// "N=3 CODE=17" for the third key, a Down arrow.
void ShowCode(su::ScreenUtil& su, int count, int code) {
  char text[32];
  std::snprintf(text, sizeof text, "N=%d CODE=%d  ", count, code);
  pc::GotoXY(*su.m, 30, 11);
  pc::Write(*su.m, text);
}

}  // namespace

int main() {
  auto machine = pc::StartMachine();
  su::ScreenUtil su;
  su::InitScreenUtil(su, *machine);
  DrawDemoScreen(su);
  for (int count = 1;; ++count) {
    const su::CommandCode code = su::GetCommand(su);
    if (code == su::CmdEsc) break;
    ShowCode(su, count, code);
  }
  if (const char* message = std::getenv("TERMDEMO_MESSAGE")) pc::Exit(*machine, 0, message);
  pc::Exit(*machine, 0);
}
