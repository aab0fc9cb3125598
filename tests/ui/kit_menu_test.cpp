// The window kit's pick menu: keys, bindings, scrolling, the idle procedure
// and the window's removal.
#include "ui/kit_menu.h"

#include <gtest/gtest.h>

#include "fake_backend.h"

namespace {

using namespace pc::key;
using testing_support::MakeTestMachine;

std::string Text(const pc::Machine& m, int x, int y, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(m.screen.Char(x + i, y));
  return s;
}

std::vector<std::string> Items(int n) {
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) items.push_back("ITEM" + std::to_string(i));
  return items;
}

struct MenuRun {
  pc::KitMenuResult result;
  std::vector<std::string> lines;  // the window's inner lines when the menu ended
  int highlightLine = -1;          // line of the highlight then, from 0
};

// Runs a menu of n items in columns over a window of 4 lines, 20 columns at
// (11, 6), F5 bound to select-and-end, and records the window as it ended.
MenuRun RunMenu(std::vector<uint16_t> keys, int n, int columns = 1, int width = 6,
                pc::KitIdleProc idle = {}) {
  auto t = MakeTestMachine(std::move(keys));
  pc::KitWindow w;
  EXPECT_TRUE(pc::KitCreateWindow(w, 11, 6, 30, 9, pc::frame::Single, 15, 0, 14, 1, 12, 12));
  pc::KitKeyBindings keysBound;
  pc::KitBindKey(keysBound, F(5), pc::KitKeyAction::SelectAndEnd, false);
  pc::KitMenu menu;
  const auto items = Items(n);
  EXPECT_TRUE(pc::KitCreateMenu(menu, w, 0, 7, std::move(idle), width, n, 6, columns, 1, items,
                                &keysBound));
  MenuRun run;
  run.result = pc::KitRunMenu(t.m(), menu, false);
  for (int y = 6; y <= 9; ++y) {
    run.lines.push_back(Text(t.m(), 11, y, 20));
    for (int x = 11; x <= 30; ++x)
      if (t.m().screen.Attr(x, y) == 0x70) run.highlightLine = y - 6;
  }
  EXPECT_EQ(t.backend->KeysLeft(), 0u);
  return run;
}

TEST(KitMenu, KeysMoveTheHighlightAndEndTheMenu) {
  const uint16_t x = pc::key::ForChar('x');
  const struct {
    const char* what;
    std::vector<uint16_t> keys;
    int chosen;
  } cases[] = {
      {"Enter at once", {Enter}, 1},
      {"Down Down", {Down, Down, Enter}, 3},
      {"Down Up", {Down, Up, Enter}, 1},
      {"Up at the top", {Up, Enter}, 1},
      {"Right Left", {Right, Right, Left, Enter}, 2},
      {"End", {End, Enter}, 10},
      {"Down at the end", {End, Down, Enter}, 10},
      {"End Home", {End, Home, Enter}, 1},
      {"PgDn", {PgDn, Enter}, 5},
      {"PgDn to the end", {PgDn, PgDn, PgDn, Enter}, 10},
      {"PgUp from the end", {End, PgUp, Enter}, 6},
      {"PgUp to the top", {Down, PgUp, Enter}, 1},
      {"Tab Tab", {Tab, Tab, Enter}, 3},
      {"Shift-Tab goes round", {ShiftTab, Enter}, 10},
      {"Tab goes round", {End, Tab, Enter}, 1},
      {"Esc", {Down, Esc}, 0},
      {"other keys do nothing", {x, F(6), Del, Down, Enter}, 2},
      {"bound F5 selects", {Down, F(5)}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MenuRun run = RunMenu(c.keys, 10);
    EXPECT_EQ(run.result.chosen, c.chosen);
    EXPECT_EQ(run.result.lastKey, c.keys.back());
    EXPECT_EQ(run.result.text, c.chosen ? "ITEM" + std::to_string(c.chosen) : "");
  }
}

TEST(KitMenu, ColumnsAndScrolling) {
  // Three columns of 6 cells with a gap of 1 fill the 20 columns; items run
  // along the rows.
  MenuRun run = RunMenu({Right, Right, Down, Enter}, 7, 3);
  EXPECT_EQ(run.result.chosen, 6);
  EXPECT_EQ(run.lines[0], "ITEM1  ITEM2  ITEM3 ");
  EXPECT_EQ(run.lines[2], "ITEM7" + std::string(15, ' '));
  EXPECT_EQ(RunMenu({Down, Down, Down, Enter}, 7, 3).result.chosen, 7);
  EXPECT_EQ(RunMenu({Right, Down, Down, Enter}, 7, 3).result.chosen, 5);
  // Ten items 18 cells wide in four lines (a blank each side): End shows
  // 7..10 with the highlight on the last.
  run = RunMenu({End, Enter}, 10, 1, 18);
  EXPECT_EQ(run.lines[0].substr(0, 7), " ITEM7 ");
  EXPECT_EQ(run.lines[3].substr(0, 7), " ITEM10");
  EXPECT_EQ(run.highlightLine, 3);
  run = RunMenu({End, Up, Up, Up, Up, Enter}, 10, 1, 18);
  EXPECT_EQ(run.result.chosen, 6);
  EXPECT_EQ(run.lines[0].substr(0, 6), " ITEM6");
  EXPECT_EQ(run.highlightLine, 0);
}

TEST(KitMenu, IdleProcedureSeesEveryWaitingKeyOnce) {
  std::vector<uint16_t> seen;
  int quiet = 0;
  auto idle = [&](pc::KitKeyWait& w) {
    if (!(w.flags & pc::kKeyWaiting)) {
      ++quiet;
      return;
    }
    seen.push_back(static_cast<uint16_t>(w.scan << 8 | w.ch));
  };
  const std::vector<uint16_t> keys = {Down, pc::key::ForChar('q'), F(5)};
  EXPECT_EQ(RunMenu(keys, 3, 1, 6, idle).result.chosen, 2);
  EXPECT_EQ(seen, keys);
  EXPECT_EQ(quiet, 3);
  // An idle procedure that sets done ends the menu without a choice.
  auto stop = [](pc::KitKeyWait& w) { w.done = (w.flags & pc::kKeyWaiting) && w.scan == 0x44; };
  const MenuRun run = RunMenu({Down, F(10)}, 3, 1, 6, stop);
  EXPECT_EQ(run.result.chosen, 0);
  EXPECT_EQ(run.result.lastKey, 0);
}

TEST(KitMenu, BindingsAndTheWindowsRemoval) {
  pc::KitKeyBindings b;
  pc::KitBindKey(b, F(5), pc::KitKeyAction::SelectAndEnd, false);
  pc::KitBindKey(b, F(6), pc::KitKeyAction::EndNoChoice, false);
  pc::KitBindKey(b, F(7), pc::KitKeyAction::SelectAndEnd, true);
  EXPECT_TRUE(pc::KitUnbindKey(b, F(5)));
  EXPECT_FALSE(pc::KitUnbindKey(b, F(5)));
  auto t = MakeTestMachine({F(5), F(6), Down, F(7)});
  pc::Machine& m = t.m();
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) m.screen.Char(x, y) = '.';
  const auto before = m.screen.bytes;
  pc::KitWindow w;
  ASSERT_TRUE(pc::KitCreateWindow(w, 11, 6, 30, 9, pc::frame::Single, 15, 0, 14, 1, 12, 12));
  pc::KitMenu menu;
  const auto items = Items(5);
  ASSERT_TRUE(pc::KitCreateMenu(menu, w, 0, 7, {}, 6, 5, 6, 1, 1, items, &b));
  // F5 is no longer bound and is ignored; F6 ends without a choice.
  pc::KitMenuResult r = pc::KitRunMenu(m, menu, false);
  EXPECT_EQ(r.chosen, 0);
  EXPECT_EQ(r.lastKey, F(6));
  EXPECT_EQ(Text(m, 18, 6, 5), "ITEM1");
  // F7 moves on one item before choosing it; the window then goes.
  r = pc::KitRunMenu(m, menu, true);
  EXPECT_EQ(r.chosen, 3);
  EXPECT_EQ(m.screen.bytes, before);
}

TEST(KitMenu, ItemsAreCutToTheirLength) {
  auto t = MakeTestMachine({Enter});
  pc::KitWindow w;
  ASSERT_TRUE(pc::KitCreateWindow(w, 11, 6, 30, 9, pc::frame::Single, 15, 0, 14, 1, 12, 12));
  pc::KitMenu menu;
  const std::vector<std::string> items = {"ABCDEFGHIJ", "KL"};
  ASSERT_TRUE(pc::KitCreateMenu(menu, w, 0, 7, {}, 8, 2, 4, 1, 1, items, nullptr));
  const pc::KitMenuResult r = pc::KitRunMenu(t.m(), menu, false);
  EXPECT_EQ(r.text, "ABCD");
  EXPECT_EQ(Text(t.m(), 11, 6, 20), "      ABCD          ");
  EXPECT_EQ(t.m().screen.Attr(16, 6), 0x0F);
  EXPECT_EQ(t.m().screen.Attr(17, 6), 0x70);
  EXPECT_EQ(t.m().screen.Attr(24, 6), 0x70);
  EXPECT_EQ(t.m().screen.Attr(25, 6), 0x0F);
}

}  // namespace
