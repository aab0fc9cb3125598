// The scrolling list: key sequences against the item, bar and arrows they
// leave, on a 30-item list in a 5-line window at row 6, column 11.
#include "ui/listbrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fake_backend.h"

namespace {

using namespace pc::key;
using testing_support::MakeTestMachine;

// Columns kLeft..kLeft + kWidth - 1 (11..20) carry the bar; the arrows are read at column 74.
constexpr int16_t kTop = 6, kLeft = 11, kWidth = 10, kHeight = 5;
constexpr uint8_t kNormal = 0x1E;

struct Outcome {
  // These mirror ListAnswer; the fields below them are read back from the screen after the call.
  int16_t key = -1, barRow = -1;  // as the call answers them
  int32_t item = -1;
  survey::ListSession session;    // as the call leaves it
  int bar = -1;    // window row with the highlight
  int first = -1;  // item shown on the window's first row
  char up = '?', down = '?';
};

std::vector<std::string> MakeItems(int count) {
  std::vector<std::string> items;
  for (int i = 1; i <= count; ++i) {
    char buf[32];
    // "ITEM " takes five characters, so the two digits of the number sit at offsets 5 and 6 of
    // each row.
    std::snprintf(buf, sizeof buf, "ITEM %02d   ", i);
    items.emplace_back(buf);
  }
  return items;
}

char Indicator(pc::Machine& m, int row) {
  const uint8_t ch = m.screen.Char(74, row);
  // Characters 24 and 25 are the up and down arrows; any other cell comes back as it is, so a
  // blank reads ' '.
  return ch == 24 ? '^' : ch == 25 ? 'v' : static_cast<char>(ch);
}

// A session on the test window starting at item first with the bar on row bar.
survey::ListSession Session(const survey::ListStyle& style, int16_t height, int32_t first,
                            int16_t bar) {
  // Aggregate order: style, top, left, width, height, first item shown, bar row.
  return {style, kTop, kLeft, kWidth, height, first, bar};
}

// Clears the window in the list's colours, as the callers do, and runs one call.
Outcome RunList(int count, int32_t item, int16_t bar, survey::ListMode mode,
                std::vector<uint16_t> keys, const survey::ListStyle& style = survey::kMapList,
                bool mono = false) {
  auto t = MakeTestMachine(std::move(keys), mono);
  pc::Machine& m = t.m();
  const uint8_t normal = mono ? 0x07 : kNormal;
  // Every cell starts in the normal colour, so the highlighted row is the only one whose first
  // cell differs.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) m.screen.Attr(col, row) = normal;
  const auto items = MakeItems(count);
  // Height is capped at the count, so a 5-item list fills the window exactly.
  const int16_t height = static_cast<int16_t>(std::min<int>(kHeight, count));
  Outcome o;
  o.session = Session(style, height, item, bar);
  const survey::ListAnswer a = survey::RunList(m, o.session, survey::RowsOf(items), mode);
  o.key = a.Key;
  o.item = a.Item;
  o.barRow = a.BarRow;
  for (int r = 0; r < height; ++r)
    if (m.screen.Attr(kLeft, kTop + r) != normal) o.bar = r;
  const char digits[] = {static_cast<char>(m.screen.Char(kLeft + 5, kTop)),
                         static_cast<char>(m.screen.Char(kLeft + 6, kTop)), 0};
  // For instance, "ITEM 26" on the first row gives 26.
  o.first = std::atoi(digits);
  o.up = Indicator(m, kTop);
  o.down = Indicator(m, kTop + height - 1);
  // Every scripted key must be consumed; a leftover means the list returned early.
  EXPECT_EQ(t.backend->KeysLeft(), 0u) << "the list read too few keys";
  return o;
}

constexpr survey::ListMode B = survey::ListMode::Browse, D = survey::ListMode::DrawOnly;

struct Case {
  const char* name;
  int count;
  int16_t item, bar;
  survey::ListMode mode;
  std::vector<uint16_t> keys;
  int16_t wantKey, wantItem;
  int wantBar, wantFirst;
  char wantUp, wantDown;
};

// Repeat(Down, 5, {Enter}) gives five Downs followed by Enter.
std::vector<uint16_t> Repeat(uint16_t k, int n, std::vector<uint16_t> tail) {
  std::vector<uint16_t> keys(n, k);
  keys.insert(keys.end(), tail.begin(), tail.end());
  return keys;
}

// Item gives the first row shown, and in every case wantItem = wantFirst + wantBar. For "scrolling
// shows the up arrow", four Downs take the bar to row 4 and the fifth scrolls: first becomes 2,
// item 2 + 4 = 6. For "pgdn in the middle", first 6 and bar 4 give item 10.
TEST(ListBrowser, KeySequences) {
  const std::vector<Case> cases = {
      {"esc", 30, 1, 0, B, {Esc}, 0, 0, 0, 1, ' ', 'v'},
      {"enter at start", 30, 1, 0, B, {Enter}, 13, 1, 0, 1, ' ', 'v'},
      {"down twice", 30, 1, 0, B, {Down, Down, Enter}, 13, 3, 2, 1, ' ', 'v'},
      {"third row of a list at item 10", 30, 10, 0, B, {Down, Down, Enter}, 13, 12, 2, 10, ' ', 'v'},
      {"F2 reports its scan code", 30, 1, 0, B, {Down, F(2)}, 60, 2, 1, 1, ' ', 'v'},
      {"left and right do not end", 30, 1, 0, B, {Left, Right, Enter}, 13, 1, 0, 1, ' ', 'v'},
      {"del has no character", 30, 1, 0, B, {Del}, 0, 1, 0, 1, ' ', 'v'},
      {"a letter", 30, 1, 0, B, {ForChar('x')}, 'x', 1, 0, 1, ' ', 'v'},
      {"scrolling shows the up arrow", 30, 1, 0, B, Repeat(Down, 5, {Enter}), 13, 6, 4, 2, '^', 'v'},
      {"back to item 1 blanks it", 30, 1, 0, B, Repeat(Down, 5, Repeat(Up, 5, {Enter})), 13, 1, 0, 1, ' ', 'v'},
      {"end", 30, 1, 0, B, {End, Enter}, 13, 30, 4, 26, '^', ' '},
      {"down on the last row of the last page", 30, 1, 0, B, {End, Down, Enter}, 13, 30, 4, 26, '^', ' '},
      {"pgdn near the end", 30, 21, 0, B, {PgDn, Enter}, 13, 30, 4, 26, '^', ' '},
      {"pgdn later still", 30, 23, 1, B, {PgDn, Enter}, 13, 30, 4, 26, '^', ' '},
      {"pgdn in the middle", 30, 1, 2, B, {PgDn, Enter}, 13, 10, 4, 6, '^', 'v'},
      {"pgup near the start", 30, 6, 3, B, {PgUp, Enter}, 13, 1, 0, 1, ' ', 'v'},
      {"home", 30, 20, 3, B, {Home, Enter}, 13, 1, 0, 1, ' ', 'v'},
      {"up on the first row of item 1", 30, 1, 0, B, {Up, Enter}, 13, 1, 0, 1, ' ', 'v'},
      {"last page at the start still shows only down", 30, 26, 0, B, {Enter}, 13, 26, 0, 26, ' ', 'v'},
      {"count equals height: no arrows", 5, 1, 0, B, Repeat(Down, 5, {Up, Enter}), 13, 4, 3, 1, ' ', ' '},
      {"count equals height: end and home", 5, 1, 0, B, {End, Home, End, Enter}, 13, 5, 4, 1, ' ', ' '},
      {"draw only reads no key", 30, 4, 2, D, {}, 9, 6, 2, 4, ' ', 'v'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunList(c.count, c.item, c.bar, c.mode, c.keys);
    EXPECT_EQ(o.key, c.wantKey);
    EXPECT_EQ(o.item, c.wantItem);
    EXPECT_EQ(o.bar, c.wantBar);
    // The bar row found on screen and the one the call answers must agree.
    EXPECT_EQ(o.barRow, c.wantBar);
    // The session comes back to the same rows, the bar on the same line.
    EXPECT_EQ(o.session.First, c.wantFirst);
    EXPECT_EQ(o.session.BarRow, c.wantBar);
    EXPECT_EQ(o.first, c.wantFirst);
    EXPECT_EQ(o.up, c.wantUp);
    EXPECT_EQ(o.down, c.wantDown);
  }
}

// Lists past the 16-bit range: the items are numbered in their first six
// characters so that the first row shown reads back.
struct LongOutcome {
  int32_t item = -1;
  int first = -1;
  char up = '?', down = '?';
};

LongOutcome RunLongList(int32_t count, int32_t item, int16_t bar, std::vector<uint16_t> keys) {
  // Built once and shared by every count, numbered "000001" onward in their first six characters;
  // the span passes only the first count rows.
  static const std::vector<std::string> items = [] {
    std::vector<std::string> all;
    for (int i = 1; i <= 100000; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%06d    ", i);
      all.emplace_back(buf);
    }
    return all;
  }();
  auto t = MakeTestMachine(std::move(keys));
  pc::Machine& m = t.m();
  LongOutcome o;
  // Every count tested is at least kHeight, so the full window height is used.
  survey::ListSession s = Session(survey::kMapList, kHeight, item, bar);
  o.item = survey::RunList(m, s, survey::RowsOf(std::span<const std::string>(items.data(), count)))
               .Item;
  std::string digits;
  for (int c = 0; c < 6; ++c) digits += static_cast<char>(m.screen.Char(kLeft + c, kTop));
  o.first = std::atoi(digits.c_str());
  o.up = Indicator(m, kTop);
  o.down = Indicator(m, kTop + kHeight - 1);
  EXPECT_EQ(t.backend->KeysLeft(), 0u);
  return o;
}

TEST(ListBrowser, LongListsKeepTheirEdges) {
  struct LongCase {
    const char* name;
    int32_t item;
    int16_t bar;
    std::vector<uint16_t> keys;
    int32_t wantItem;  // from the end of the list: count - wantItem
    int wantFirst;     // likewise, for the first row shown
    char wantUp, wantDown;
  };
  const std::vector<LongCase> cases = {
      {"end", 1, 0, {End, Enter}, 0, 4, '^', ' '},
      {"down past the end", 1, 0, {End, Down, Down, Enter}, 0, 4, '^', ' '},
      {"up from the end scrolls back one", 1, 0, {End, Up, Up, Up, Up, Up, Enter}, 5, 5, '^', 'v'},
      {"pgdn onto the last page", -5, 0, {PgDn, Enter}, 0, 4, '^', ' '},
      {"pgup from the end", 1, 0, {End, PgUp, Enter}, 9, 9, '^', 'v'},
      {"came back on the last page", -4, 4, {Up, Enter}, 1, 4, ' ', 'v'},
      {"home from the end", 1, 0, {End, Home, Enter}, -1, -1, ' ', 'v'},
  };
  // 32767 and 32768 straddle the signed 16-bit limit, and 100000 lies well past it.
  for (const int32_t count : {32767, 32768, 100000}) {
    for (const LongCase& c : cases) {
      SCOPED_TRACE(std::to_string(count) + " rows: " + c.name);
      // A negative item counts back from the end: -5 with 32768 rows starts the first row at
      // 32763.
      const int32_t item = c.item < 0 ? count + c.item : c.item;
      const LongOutcome o = RunLongList(count, item, c.bar, c.keys);
      // A negative want means item 1; otherwise "end" with 32768 rows expects item 32768 and first
      // row 32764.
      EXPECT_EQ(o.item, c.wantItem < 0 ? 1 : count - c.wantItem);
      EXPECT_EQ(o.first, c.wantFirst < 0 ? 1 : count - c.wantFirst);
      EXPECT_EQ(o.up, c.wantUp);
      EXPECT_EQ(o.down, c.wantDown);
    }
  }
}

// Unlike kMapList, where Del answers 0 and a letter answers its character, the files style answers
// scan codes: Del 83, 'y' 0x15, F5 63.
TEST(ListBrowser, FilesWindowReportsScanCodes) {
  EXPECT_EQ(RunList(30, 1, 0, B, {Del}, survey::kFilesList).key, 83);
  EXPECT_EQ(RunList(30, 1, 0, B, {ForChar('y')}, survey::kFilesList).key, 0x15);
  EXPECT_EQ(RunList(30, 1, 0, B, {F(5)}, survey::kFilesList).key, 63);
}

TEST(ListBrowser, BarColoursAndCursor) {
  auto t = MakeTestMachine({Down, Enter});
  pc::Machine& m = t.m();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) m.screen.Attr(col, row) = kNormal;
  pc::SetCursorShape(m, 6, 7);
  const auto items = MakeItems(30);
  survey::ListSession s = Session(survey::kMapList, kHeight, 1, 0);
  survey::RunList(m, s, survey::RowsOf(items));
  EXPECT_EQ(m.screen.Attr(kLeft, kTop), kNormal);            // old row back to normal
  // Column kLeft + 9 is the last of the 10 Width cells on the bar row.
  EXPECT_EQ(m.screen.Attr(kLeft + 9, kTop + 1), 0x69);       // 1E swapped, bright, no blink
  EXPECT_EQ(m.screen.Attr(kLeft + 10, kTop + 1), kNormal);   // only Width cells
  // Set to 6 and 7 before the call, the shape reads back as 0x0607.
  EXPECT_EQ(pc::GetCursorShape(m), 0x0607);                  // shape restored
  EXPECT_EQ(m.screen.Attr(74, kTop + 4), kNormal);           // arrows in the normal colour
}

TEST(ListBrowser, MonochromeBarIsInverse) {
  // On a mono machine the normal colour is 0x07, and the bar is still found on row 1 after one
  // Down.
  const Outcome o = RunList(30, 1, 0, B, {Down, Enter}, survey::kMapList, true);
  EXPECT_EQ(o.bar, 1);
  auto t = MakeTestMachine({Enter}, true);
  const auto items = MakeItems(30);
  survey::ListSession s = Session(survey::kMapList, kHeight, 1, 0);
  survey::RunList(t.m(), s, survey::RowsOf(items));
  EXPECT_EQ(t.m().screen.Attr(kLeft, kTop), 0x70);
}

}  // namespace

namespace {

// Rows made on demand are asked for only while they are on the screen.
TEST(ListBrowser, RowsAreMadeOnlyForTheWindow) {
  // PgDn from item 1 with the bar on row 0 lands on item 10, which shows on the last line.
  auto t = MakeTestMachine({PgDn, Enter});
  std::vector<int32_t> asked;
  // A million rows, produced only on request; the callback records every item it is asked for.
  const survey::ListRows rows{1000000, [&asked](int32_t item) {
                                asked.push_back(item);
                                return "ROW " + std::to_string(item);
                              }};
  survey::ListSession s = Session(survey::kMapList, kHeight, 1, 0);
  EXPECT_EQ(survey::RunList(t.m(), s, rows).Item, 10);
  ASSERT_FALSE(asked.empty());
  // Only items 1 to 10 are ever requested, never the rows past the two screens shown.
  EXPECT_EQ(*std::min_element(asked.begin(), asked.end()), 1);
  EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), 10);
  // "ROW 10" puts its '1' at offset 4.
  EXPECT_EQ(t.m().screen.Char(kLeft + 4, kTop + 4), '1');  // "ROW 10" on the last line
}

}  // namespace
