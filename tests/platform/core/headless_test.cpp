// The headless machine: key scripts, the read-key protocol, snapshots and
// the end of a script.
#include "platform/core/headless.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fake_backend.h"
#include "headless_harness.h"

namespace {

using testing_support::HeadlessOptions;
using testing_support::RunHeadless;

TEST(KeyScript, NamesAndCharacters) {
  const struct {
    const char* name;
    uint16_t word;
  } cases[] = {
      {"Esc", 0x011B},     {"Enter", 0x1C0D},    {"Tab", 0x0F09},      {"ShiftTab", 0x0F00},
      {"Backspace", 0x0E08}, {"Space", 0x3920},  {"Up", 0x4800},       {"Down", 0x5000},
      {"Left", 0x4B00},    {"Right", 0x4D00},    {"PgUp", 0x4900},     {"PgDn", 0x5100},
      {"Home", 0x4700},    {"End", 0x4F00},      {"Ins", 0x5200},      {"Del", 0x5300},
      {"F1", 0x3B00},      {"F10", 0x4400},      {"ShiftF1", 0x5400},  {"CtrlHome", 0x7700},
      {"CtrlEnd", 0x7500}, {"CtrlPgUp", 0x8400}, {"CtrlPgDn", 0x7600}, {"y", 0x1579},
      {"Y", 0x1559},       {".", 0x342E},        {"1", 0x0231},        {"a", 0x1E61},
  };
  // Each name must map to exactly this key word. Extended keys have a zero low byte, which the
  // keyboard test depends on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto word = pc::KeyByName(c.name);
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(*word, c.word);
  }
  // Only F1 to F10 are known, names are case-sensitive ("enter"), and an unknown word of several
  // letters is refused.
  for (const char* bad : {"F11", "F0", "Foo", "ab", "enter"}) EXPECT_FALSE(pc::KeyByName(bad)) << bad;
}

TEST(KeyScript, ParsesStepsAndRejectsUnknownNames) {
  std::vector<pc::ScriptStep> steps;
  std::string bad;
  // Steps are separated by any run of spaces, with leading and trailing spaces ignored. Snap
  // counts as a step of its own, so there are five.
  ASSERT_TRUE(pc::ParseKeyScript("  Enter Down  Snap F2 Esc ", steps, bad));
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_TRUE(steps[2].snap);
  EXPECT_EQ(steps[3].word, pc::key::F(2));
  steps.clear();
  // Parsing fails on the first unknown name and reports that word in bad.
  EXPECT_FALSE(pc::ParseKeyScript("Enter Bogus", steps, bad));
  EXPECT_EQ(bad, "Bogus");
}

TEST(Keyboard, ExtendedKeysComeAsZeroThenScanCode) {
  // The key queue holds F2 and then 'q'.
  auto t = testing_support::MakeTestMachine({pc::key::F(2), pc::key::ForChar('q')});
  pc::Machine& m = t.m();
  EXPECT_FALSE(pc::KeyPressed(m));  // nothing typed ahead
  // An extended key is read as 0 first.
  EXPECT_EQ(pc::ReadKey(m), 0);
  // Once the 0 has been read, the scan code counts as a waiting key.
  EXPECT_TRUE(pc::KeyPressed(m));   // the waiting second byte
  // The scan code of F2, the high byte of its key word.
  EXPECT_EQ(pc::ReadKey(m), 0x3C);
  EXPECT_EQ(pc::ReadKey(m), 'q');
}

TEST(Headless, SnapshotsAndTheFinalScreen) {
  // The first Snap is taken at the first ReadKey, and the x is consumed there. The second Snap is
  // taken at the next ReadKey, after "done" is written, and Enter is consumed there. A last
  // snapshot is always taken at the end.
  const auto r = RunHeadless("Snap x Snap Enter", HeadlessOptions{}, [](pc::Machine& m) {
    pc::TextBackground(m, 1);
    pc::TextColor(m, 14);
    pc::GotoXY(m, 3, 2);
    pc::Write(m, "Hi \xC9\xCD");  // ╔═
    pc::ReadKey(m);
    pc::GotoXY(m, 1, 25);
    pc::Write(m, "done");
    pc::ReadKey(m);
  });
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.snaps.size(), 3u);  // two Snaps and the end
  const auto text = testing_support::SnapText(r.snaps[0]);
  // Snapshot text is UTF-8: "  Hi " is 5 bytes and the two box characters are 3 bytes each, 11 in
  // all.
  EXPECT_EQ(text[1].substr(0, 11), "  Hi ╔═");
  // Column 3 of row 2 has background 1 and colour 14, stored as the attribute 0x1E.
  EXPECT_EQ(testing_support::SnapAttr(r.snaps[0], 3, 2), 0x1E);
  // A cell never written keeps the default attribute 0x07.
  EXPECT_EQ(testing_support::SnapAttr(r.snaps[0], 1, 1), 0x07);
  // "done" was not yet written when the first snapshot was taken.
  EXPECT_EQ(testing_support::SnapText(r.snaps[0])[24].substr(0, 4), "    ");
  EXPECT_EQ(testing_support::SnapText(r.snaps[1])[24].substr(0, 4), "done");
  EXPECT_EQ(testing_support::SnapText(r.snaps[2])[24].substr(0, 4), "done");
  // 25 text lines of 80 characters and 25 attribute lines of 160 digits.
  std::istringstream lines(r.snaps[0]);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (n >= 25) {
      EXPECT_EQ(line.size(), 160u) << n;
    }
    ++n;
  }
  EXPECT_EQ(n, 50);
}

TEST(Headless, UsedUpScriptEndsWithCodeThree) {
  // The script has one key, so the second ReadKey finds it used up.
  const auto r = RunHeadless("Enter", HeadlessOptions{}, [](pc::Machine& m) {
    pc::ReadKey(m);
    pc::Write(m, "waiting");
    pc::ReadKey(m);
  });
  // A used-up script ends the run with code 3 and a message, and still takes the final snapshot
  // with the screen as it was.
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.errors.find("key script ended"), std::string::npos);
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_EQ(testing_support::SnapText(r.snaps[0])[0].substr(0, 7), "waiting");
}

TEST(Headless, ClockSetting) {
  ASSERT_TRUE(pc::ParseClock("1991-05-23 21:05"));
  const auto d = *pc::ParseClock("2005-01-02 00:30");
  EXPECT_EQ(d.year, 2005);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 2);
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.minute, 30);
  // Years 1980 to 2099 are accepted, as are leap days in 1992 and 2000 and single-digit fields.
  for (const char* good : {"1980-01-01 00:00", "2099-12-31 23:59", "1992-02-29 12:00",
                           "2000-02-29 12:00", "1991-5-3 9:05"})
    EXPECT_TRUE(pc::ParseClock(good)) << good;
  // Refused: a missing time, out-of-range months, days, hours and minutes, 29 February in 1991 and
  // in 1900, other separators or signs, years outside 1980..2099, a two-digit year, and extra,
  // doubled or leading spaces.
  for (const char* bad :
       {"", "1991-05-23", "1991-13-01 10:00", "1991/05/23 10:00", "1991-05-23 24:00",
        "1991-02-31 10:00", "1991-02-29 10:00", "1900-02-29 10:00", "1991-04-31 10:00",
        "-1991-05-23 10:00", "1979-12-31 23:59", "2100-01-01 00:00", "0000-01-01 00:00",
        "1991-05-23 10:60", "1991-00-10 10:00", "1991-05-00 10:00", "1991-05-23 10:00x",
        "1991-05-23  10:00", " 1991-05-23 10:00", "1991-+5-23 10:00", "91-05-23 10:00"})
    EXPECT_FALSE(pc::ParseClock(bad)) << bad;
}

}  // namespace
