// Host names as shown: UTF-8 to code page 437, the "~" cuts of the fields,
// and the bytes a written file must never hold.
#include <gtest/gtest.h>

#include <string>

#include "screenutil/screenutil.h"

namespace {

TEST(ShownHostName, GlyphsQuestionMarksAndInvalidBytes) {
  const struct {
    const char* why;
    std::string host, shown;
  } cases[] = {
      {"ASCII as it is", "readme.txt", "readme.txt"},
      {"glyphs code page 437 has", "Caf\xC3\xA9 \xC3\x9C\xCE\xB1\xE2\x94\x82", "Caf\x82 \x9A\xE0\xB3"},
      {"a smiley is a glyph below 0x20", "\xE2\x98\xBA", "\x01"},
      {"no glyph: one ? per character", "\xE6\x97\xA5\xF0\x9F\x98\x80x", "??x"},
      {"a control character has no glyph", "a\tb\x7F", "a?b?"},
      {"each invalid byte is one ?", "a\xFF\xFE" "b", "a??b"},
      {"a sequence cut short", "x\xE2\x94", "x??"},
      {"an overlong form", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
  };
  for (const auto& c : cases) EXPECT_EQ(su::ShownHostName(c.host), c.shown) << c.why;
}

// A name longer than its width keeps width - 1 characters and ends in "~"; width 1 leaves only
// "~". FittedFromLeft keeps the last 9 of 21 characters after the "~". FittedWithTail at 33 with a
// tail of 12 keeps the first 20 characters, then "~", then "19 final.mp4", making 20 + 1 + 12 =
// 33.
TEST(FittedNames, CutsMarkedWithTilde) {
  EXPECT_EQ(su::FittedName("short", 12), "short");
  EXPECT_EQ(su::FittedName("exactly12.ab", 12), "exactly12.ab");
  EXPECT_EQ(su::FittedName("thirteen.abcd", 12), "thirteen.ab~");
  EXPECT_EQ(su::FittedName("anything", 0), "");
  EXPECT_EQ(su::FittedName("ab", 1), "~");
  EXPECT_EQ(su::FittedFromLeft("C:\\Program Files\\Deep", 10), "~iles\\Deep");
  EXPECT_EQ(su::FittedFromLeft("C:\\DOS", 10), "C:\\DOS");
  const std::string name = "Holiday video from Christmas 2019 final.mp4";
  EXPECT_EQ(su::FittedWithTail(name, 33, 12), "Holiday video from C~19 final.mp4");
  EXPECT_EQ(su::FittedWithTail(name, 33, 12).size(), 33u);
  EXPECT_EQ(su::FittedWithTail("fits", 33, 12), "fits");
}

// Bytes 0x01, 0x1A, CR, LF and 0x7F each become "?", giving five, while the high bytes 0xB3 and
// 0xFF pass through unchanged.
TEST(FileSafeText, ControlBytesAndDeleteBecomeQuestionMarks) {
  EXPECT_EQ(su::FileSafeText("a\x01\x1A\r\n\x7F" "b\xB3\xFF"), "a?????b\xB3\xFF");
}

}  // namespace
