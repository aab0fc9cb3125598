// The key decoder: raw terminal bytes to BIOS key words.
#include "platform/term/keydecoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/machine.h"

namespace {

using pc::KeyDecoder;
namespace key = pc::key;

// Every key the bytes decode to, the waiting start of a sequence expired.
std::vector<uint16_t> Decode(const std::string& bytes) {
  // Feeds all the bytes in one read, then calls Expire so that an Esc still waiting for the rest
  // of a sequence is settled: a lone Esc becomes the Esc key and a cut-off sequence becomes
  // separate keys. Next is then drained until it returns false, so the result holds every key the
  // bytes produce, in order.
  KeyDecoder d;
  d.Feed(bytes);
  d.Expire();
  std::vector<uint16_t> words;
  for (uint16_t w = 0; d.Next(w);) words.push_back(w);
  return words;
}

// One table entry: name is printed when a check fails, and words is the exact sequence of BIOS key
// words expected, empty when the bytes should yield no key at all.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<uint16_t> words;
};

// Both decoding tests share this table, so each entry must decode the same whether it arrives in
// one read or byte by byte. A word carries the scan code in its high byte and the character in its
// low byte: 'a' is 0x1E61, while Alt and function keys have a zero low byte, as in 0x2D00. Worked
// case: after Expire, "\x1b[1;" gives Esc, then '[' 0x1A5B, '1' 0x0231 and ';' 0x273B.
const std::vector<Case> kCases = {
    // xterm (normal and application cursor modes) and tmux/screen forms.
    {"F1 SS3", "\x1bOP", {key::F(1)}},
    {"F2 SS3", "\x1bOQ", {key::F(2)}},
    {"F3 SS3", "\x1bOR", {key::F(3)}},
    {"F4 SS3", "\x1bOS", {key::F(4)}},
    {"F1 vt", "\x1b[11~", {key::F(1)}},
    {"F2 vt", "\x1b[12~", {key::F(2)}},
    {"F3 vt", "\x1b[13~", {key::F(3)}},
    {"F4 vt", "\x1b[14~", {key::F(4)}},
    {"F5", "\x1b[15~", {key::F(5)}},
    {"F6", "\x1b[17~", {key::F(6)}},
    {"F7", "\x1b[18~", {key::F(7)}},
    {"F8", "\x1b[19~", {key::F(8)}},
    {"F9", "\x1b[20~", {key::F(9)}},
    {"F10", "\x1b[21~", {key::F(10)}},
    {"F1 Linux console", "\x1b[[A", {key::F(1)}},
    {"F5 Linux console", "\x1b[[E", {key::F(5)}},
    {"Shift-F1 xterm", "\x1b[1;2P", {key::ShiftF1}},
    {"Shift-F1 vt form", "\x1b[11;2~", {key::ShiftF1}},
    {"Shift-F1 old xterm", "\x1bO2P", {key::ShiftF1}},
    {"Shift-F10", "\x1b[21;2~", {0x5D00}},
    {"Ctrl-F1", "\x1b[1;5P", {0x5E00}},
    {"Up CSI", "\x1b[A", {key::Up}},
    {"Down CSI", "\x1b[B", {key::Down}},
    {"Right CSI", "\x1b[C", {key::Right}},
    {"Left CSI", "\x1b[D", {key::Left}},
    {"Up SS3", "\x1bOA", {key::Up}},
    {"Left SS3", "\x1bOD", {key::Left}},
    {"Ctrl-Left", "\x1b[1;5D", {0x7300}},
    {"Home CSI H", "\x1b[H", {key::Home}},
    {"End CSI F", "\x1b[F", {key::End}},
    {"Home SS3", "\x1bOH", {key::Home}},
    {"End SS3", "\x1bOF", {key::End}},
    {"Home 1~", "\x1b[1~", {key::Home}},
    {"End 4~", "\x1b[4~", {key::End}},
    {"Home rxvt 7~", "\x1b[7~", {key::Home}},
    {"End rxvt 8~", "\x1b[8~", {key::End}},
    {"Ins", "\x1b[2~", {key::Ins}},
    {"Del", "\x1b[3~", {key::Del}},
    {"PgUp", "\x1b[5~", {key::PgUp}},
    {"PgDn", "\x1b[6~", {key::PgDn}},
    {"Ctrl-Home xterm", "\x1b[1;5H", {key::CtrlHome}},
    {"Ctrl-End xterm", "\x1b[1;5F", {key::CtrlEnd}},
    {"Ctrl-Home vt form", "\x1b[1;5~", {key::CtrlHome}},
    {"Ctrl-End vt form", "\x1b[4;5~", {key::CtrlEnd}},
    {"Ctrl-PgUp", "\x1b[5;5~", {key::CtrlPgUp}},
    {"Ctrl-PgDn", "\x1b[6;5~", {key::CtrlPgDn}},
    {"Ctrl-Shift-Home", "\x1b[1;6H", {key::CtrlHome}},
    {"Ctrl-Home rxvt", "\x1b[7^", {key::CtrlHome}},
    {"Ctrl-PgDn rxvt", "\x1b[6^", {key::CtrlPgDn}},
    {"Shift-Home is Home", "\x1b[1;2H", {key::Home}},
    {"Shift-Tab", "\x1b[Z", {key::ShiftTab}},
    {"Tab", "\t", {key::Tab}},
    {"Enter CR", "\r", {key::Enter}},
    {"Enter LF", "\n", {key::Enter}},
    {"Keypad Enter", "\x1bOM", {key::Enter}},
    {"Backspace DEL", "\x7f", {key::Backspace}},
    {"Backspace BS", "\x08", {key::Backspace}},
    {"Ctrl-A", "\x01", {0x1E01}},
    {"Ctrl-Z", "\x1a", {0x2C1A}},
    // Printable characters with their US-layout scan codes.
    {"letters", "aZ", {0x1E61, 0x2C5A}},
    {"digits and signs", "1!/ ", {0x0231, 0x0221, 0x352F, key::Space}},
    {"keypad digit", "\x1bOq", {0x0231}},
    // Typed non-ASCII text becomes its code page 437 byte.
    {"UTF-8 e acute", "\xc3\xa9", {0x82}},
    {"UTF-8 pound", "\xc2\xa3", {0x9C}},
    {"UTF-8 without a PC character", "\xe2\x82\xac", {}},
    {"stray continuation byte", "\x80" "a", {0x1E61}},
    // Esc: alone, twice, with a character at once (Alt), and a cut-off sequence.
    {"lone Esc", "\x1b", {key::Esc}},
    {"Esc Esc", "\x1b\x1b", {key::Esc, key::Esc}},
    {"Alt-x", "\x1bx", {0x2D00}},
    {"Alt-Shift-X", "\x1bX", {0x2D00}},
    {"Alt-1", "\x1b" "1", {0x7800}},
    {"Esc then Enter", "\x1b\r", {key::Esc, key::Enter}},
    {"Esc then Up", "\x1b\x1b[A", {key::Esc, key::Up}},
    {"cut-off CSI", "\x1b[1;", {key::Esc, 0x1A5B, 0x0231, 0x273B}},
    // Sequences without a PC key are swallowed whole.
    {"F12 then a", "\x1b[24~a", {0x8600, 0x1E61}},
    {"unknown CSI", "\x1b[99~" "a", {0x1E61}},
    {"SGR mouse report", "\x1b[<0;10;5M" "a", {0x1E61}},
    {"focus in", "\x1b[I", {}},
    // Several keys in one read (typing fast, pasting).
    {"burst", "\x1b[A\x1b[Bq\r", {key::Up, key::Down, 0x1071, key::Enter}},
};

// Checks every case with all of its bytes given in a single Feed.
TEST(KeyDecoder, DecodesTerminalSequences) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Decode(c.bytes), c.words) << c.name;
  }
}

// Gives the decoder one byte per Feed and drains Next after each byte. A decoder that reported Esc
// or a partial key before the final byte arrived would add extra words here. Expire at the end
// settles whatever is still waiting, as in Decode.
TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
  for (const Case& c : kCases) {
    KeyDecoder d;
    std::vector<uint16_t> words;
    for (char b : c.bytes) {
      d.Feed(std::string(1, b));
      for (uint16_t w = 0; d.Next(w);) words.push_back(w);
    }
    d.Expire();
    for (uint16_t w = 0; d.Next(w);) words.push_back(w);
    EXPECT_EQ(words, c.words) << c.name;
  }
}

// Both "\x1b" and "\x1b[" can still begin a longer sequence, so Next returns nothing and Waiting
// stays true. Only the final "B" completes the sequence, which gives one Down and nothing more.
TEST(KeyDecoder, EscWaitsForTheRestOfASequence) {
  KeyDecoder d;
  uint16_t w = 0;
  d.Feed("\x1b");
  EXPECT_FALSE(d.Next(w));
  EXPECT_TRUE(d.Waiting());
  d.Feed("[");
  EXPECT_FALSE(d.Next(w));
  EXPECT_TRUE(d.Waiting());
  d.Feed("B");
  EXPECT_FALSE(d.Waiting());
  ASSERT_TRUE(d.Next(w));
  EXPECT_EQ(w, key::Down);
  EXPECT_FALSE(d.Next(w));
}

// When no byte follows, a lone Esc stays pending, and only Expire turns it into the Esc key. This
// is why Decode always calls Expire before draining.
TEST(KeyDecoder, LoneEscIsEscOnlyAfterTheDelay) {
  KeyDecoder d;
  uint16_t w = 0;
  d.Feed("\x1b");
  EXPECT_FALSE(d.Next(w));
  d.Expire();
  EXPECT_FALSE(d.Waiting());
  ASSERT_TRUE(d.Next(w));
  EXPECT_EQ(w, key::Esc);
  EXPECT_FALSE(d.Next(w));
}

// A CSI followed by 100 parameter digits is given up rather than kept waiting, so Waiting is
// already false. The next Next returns the following 'a' (0x1E61) first, which shows that nothing
// from the dropped sequence is emitted ahead of it.
TEST(KeyDecoder, EndlessSequenceIsDroppedNotBuffered) {
  KeyDecoder d;
  d.Feed("\x1b[" + std::string(100, '1'));
  EXPECT_FALSE(d.Waiting());
  d.Feed("a");
  uint16_t w = 0;
  ASSERT_TRUE(d.Next(w));
  EXPECT_EQ(w, 0x1E61);
}

}  // namespace
