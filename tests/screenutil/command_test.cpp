// The key reader: every key of both tables, and keys in neither.
#include <gtest/gtest.h>

#include <vector>

#include "fake_backend.h"
#include "screenutil/screenutil.h"

namespace {

namespace key = pc::key;

// The word carries the scan code in its high byte and the character in its low byte; for example,
// Alt-X is 0x2D00 and Ctrl-A is 0x1E01.
struct KeyCase {
  uint16_t word;
  su::CommandCode code;
};

// The list is built once and both tests read it in the same order. F(n) is paired with CmdF1 + n -
// 1, so F3 expects CmdF3, and every digit expects CmdNumeric, as '-' and '.' do. 0xFE is printable
// but 0xFF gives CmdNone, and so do control characters and extended keys found in neither table.
const std::vector<KeyCase>& AllKeyCases() {
  static const std::vector<KeyCase> cases = [] {
    std::vector<KeyCase> c = {
        {key::ShiftF1, su::CmdShiftF1}, {key::ShiftTab, su::CmdShiftTab},
        {key::Home, su::CmdHome},       {key::Up, su::CmdUp},
        {key::PgUp, su::CmdPgUp},       {key::Right, su::CmdRight},
        {key::CtrlPgDn, su::CmdCtrlPgDn}, {key::CtrlPgUp, su::CmdCtrlPgUp},
        {key::Left, su::CmdLeft},       {key::End, su::CmdEnd},
        {key::Down, su::CmdDown},       {key::PgDn, su::CmdPgDn},
        {key::Ins, su::CmdIns},         {key::Del, su::CmdDel},
        {key::CtrlEnd, su::CmdCtrlEnd}, {key::CtrlHome, su::CmdCtrlHome},
        {key::Backspace, su::CmdBackspace}, {key::Tab, su::CmdTab},
        {key::Enter, su::CmdEnter},     {key::Esc, su::CmdEsc},
        {key::Space, su::CmdSpace},
        {key::ForChar('-'), su::CmdNumeric}, {key::ForChar('.'), su::CmdNumeric},
        {key::ForChar('a'), su::CmdPrintable}, {key::ForChar('A'), su::CmdPrintable},
        {key::ForChar('z'), su::CmdPrintable}, {key::ForChar('!'), su::CmdPrintable},
        {key::ForChar(','), su::CmdPrintable}, {key::ForChar('/'), su::CmdPrintable},
        {key::ForChar(':'), su::CmdPrintable}, {key::ForChar('~'), su::CmdPrintable},
        {0x007F, su::CmdPrintable},     {0x0081, su::CmdPrintable},   // DEL, cp437 u-umlaut
        {0x00FE, su::CmdPrintable},     {0x00FF, su::CmdNone},
        {0x2D00, su::CmdNone},          // Alt-X: extended, in no table
        {0x1E01, su::CmdNone},          // Ctrl-A
        {0x0000, su::CmdNone},          // character 0, scan code 0
        {0x8500, su::CmdNone},          // F11: extended, in no table
    };
    for (int n = 1; n <= 10; ++n)
      c.push_back({key::F(n), static_cast<su::CommandCode>(su::CmdF1 + n - 1)});
    for (char d = '0'; d <= '9'; ++d) c.push_back({key::ForChar(d), su::CmdNumeric});
    return c;
  }();
  return cases;
}

// Every word is queued on one machine and read in order. A pending scan of -1 after each read, and
// no keys left at the end, show that each GetCommand takes exactly one whole key word. An extended
// key's second half must not reach the next case.
TEST(GetCommand, ClassifiesEveryKey) {
  std::vector<uint16_t> words;
  for (const KeyCase& c : AllKeyCases()) words.push_back(c.word);
  auto t = testing_support::MakeTestMachine(words);
  su::ScreenUtil su;
  su::InitScreenUtil(su, t.m());
  for (const KeyCase& c : AllKeyCases()) {
    SCOPED_TRACE(::testing::Message() << "key word 0x" << std::hex << c.word);
    EXPECT_EQ(su::GetCommand(su), c.code);
    EXPECT_TRUE(t.m().cursor.hidden);
    EXPECT_EQ(t.m().pendingScan, -1);  // the whole key was consumed
  }
  EXPECT_EQ(t.backend->KeysLeft(), 0u);
}

// After the read, the shape word must equal the value given here, so hiding the cursor for the
// read must not replace the underline chosen before it.
TEST(GetCommand, HidesTheCursorAndKeepsItsShape) {
  auto t = testing_support::MakeTestMachine({key::Enter});
  su::ScreenUtil su;
  su::InitScreenUtil(su, t.m());
  su::UnderlineCursor(su);
  EXPECT_EQ(su::GetCommand(su), su::CmdEnter);
  EXPECT_EQ(pc::GetCursorShape(t.m()), 0x2607);
}

}  // namespace
