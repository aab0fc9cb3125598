// The key reader: one key press becomes one command code.
#include "screenutil/screenutil.h"

namespace su {

namespace {

// The command of an extended key by its scan code; CmdNone when unlisted.
CommandCode ExtendedCommand(uint8_t scan) {
  if (scan >= 0x3B && scan <= 0x44) return static_cast<CommandCode>(CmdF1 + (scan - 0x3B));
  switch (scan) {
    case 0x54: return CmdShiftF1;
    case 0x0F: return CmdShiftTab;
    case 0x47: return CmdHome;
    case 0x48: return CmdUp;
    case 0x49: return CmdPgUp;
    case 0x4B: return CmdLeft;
    case 0x4D: return CmdRight;
    case 0x4F: return CmdEnd;
    case 0x50: return CmdDown;
    case 0x51: return CmdPgDn;
    case 0x52: return CmdIns;
    case 0x53: return CmdDel;
    case 0x75: return CmdCtrlEnd;
    case 0x76: return CmdCtrlPgDn;
    case 0x77: return CmdCtrlHome;
    case 0x84: return CmdCtrlPgUp;
    default: return CmdNone;
  }
}

// The command of a plain (already upper-cased) character.
CommandCode PlainCommand(uint8_t ch) {
  switch (ch) {
    case 0x08: return CmdBackspace;
    case 0x09: return CmdTab;
    case 0x0D: return CmdEnter;
    case 0x1B: return CmdEsc;
    case 0x20: return CmdSpace;
    case '-':
    case '.': return CmdNumeric;
    default: break;
  }
  if (ch >= '0' && ch <= '9') return CmdNumeric;
  if (ch >= 0x21 && ch <= 0xFE) return CmdPrintable;
  return CmdNone;
}

}  // namespace

CommandCode GetCommand(ScreenUtil& su) {
  HideCursor(su);
  auto ch = pc::ReadKey(*su.m);
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (ch == 0 && pc::KeyPressed(*su.m)) return ExtendedCommand(pc::ReadKey(*su.m));
  return PlainCommand(ch);
}

}  // namespace su
