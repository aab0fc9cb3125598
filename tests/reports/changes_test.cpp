// The CHANGES window's rows: marks, signed changes that keep their width
// by going to units, paths cut from the left, and the three orders.
#include "reports/changes.h"

#include <gtest/gtest.h>

namespace {

using survey::DirChange;

// Builds a change whose single grew flag sets both the byte and the file direction, so the two
// counts in one case always carry the same sign.
DirChange Change(DirChange::Kind kind, std::vector<std::string> path, bool grew, uint64_t bytes,
                 uint64_t files) {
  DirChange c;
  c.kind = kind, c.path = std::move(path);
  c.bytesGrew = c.filesGrew = grew;
  c.bytes = bytes, c.files = files;
  return c;
}

// Each case pairs a change with its exact row text: a zero count shows no sign, a tab and a
// non-ASCII byte in a path show as '?', a count too wide for its column goes to units, and a long
// path loses its left end behind "...".
TEST(ChangeRows, TextOfEachKind) {
  using K = DirChange::Kind;
  const struct {
    DirChange change;
    const char* text;
  } cases[] = {
      {Change(K::Changed, {}, true, 1, 1), "             +1        +1  \\"},
      {Change(K::New, {"E", "F"}, true, 5000000, 1), "+    +5,000,000        +1  \\E\\F"},
      {Change(K::Vanished, {"gone"}, false, 7000, 2), "-        -7,000        -2  \\gone"},
      {Change(K::Changed, {"a\tb\xe9"}, false, 0, 0), "              0         0  \\a?b?"},
      {Change(K::Changed, {"x"}, true, UINT64_MAX, 123456789),
       "    +8,388,608T +120,563K  \\x"},
      {Change(K::Changed, {std::string(40, 'a'), std::string(20, 'b')}, true, 1, 0),
       "             +1         0  ...aaaaaaaaa\\bbbbbbbbbbbbbbbbbbbb"},
  };
  for (const auto& c : cases) {
    const std::string text = reports::ChangeRowText(c.change);
    EXPECT_EQ(text, c.text);
    // Every row, the widest cases included, must also fit the window's row width.
    EXPECT_LE(text.size(), static_cast<size_t>(reports::kChangeRowWidth));
  }
}

}  // namespace
