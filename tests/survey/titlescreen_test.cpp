// The title screen on colour and monochrome screens, with the scan's
// progress in its right-hand panel.
#include "survey/titlescreen.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "survey/scan.h"
#include "survey_runs.h"

namespace {

using testing_support::MatchesGolden;
using testing_support::SnapAttr;
using testing_support::SnapChar;

// Colour: labels with half-block shadows, the panels, " Reading :", the
// progress marks and the wait line, as the program shows them.
TEST(TitleScreen, ColourWithProgressAndWaitLine) {
  testing_support::TempDir t;
  survey_runs::WorkedExample(t);
  const auto r = survey_runs::Run(t.path(), "Snap Enter Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 1u);
  const std::string& snap = r.snaps[0];
  EXPECT_TRUE(MatchesGolden(snap, "survey_title_colour"));
  EXPECT_EQ(testing_support::SnapText(snap)[23].substr(27, 24), "hit ENTER to Continue...");
  EXPECT_EQ(SnapAttr(snap, 28, 24), 0x0F);
}

// Monochrome: labels light grey on black without shadows, no shadow column,
// a rule as the text panel's first line.
TEST(TitleScreen, MonochromeWithProgress) {
  testing_support::TempDir t;
  survey_runs::WorkedExample(t);
  testing_support::HeadlessOptions options;
  options.startDir = t.path();
  options.mono = true;
  const auto r = testing_support::RunHeadless("", options, [](pc::Machine& m) {
    survey::Program p(m);
    su::InitScreenUtil(p.su, m);
    p.MonochromeScreen = true;
    survey::DrawTitleScreen(p);
    pc::GotoXY(m, 1, 1);
    survey::DosLister lister(m.dos);
    survey::ScanState s{p, lister};
    survey::ScanDirectory(s, "C:", "\\*.*", pc::attr::Any);
  });
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 1u);
  const std::string& snap = r.snaps[0];
  EXPECT_TRUE(MatchesGolden(snap, "survey_title_mono"));
  EXPECT_EQ(SnapAttr(snap, 9, 5), 0x07);
  EXPECT_EQ(SnapChar(snap, 26, 5), " ");   // no shadow after a label
  EXPECT_EQ(SnapChar(snap, 74, 12), " ");  // no shadow column
}

// Text written at the cursor after drawing lands in the right-hand panel,
// below " Reading :"; the label's shadow is cut at 67 half-blocks.
TEST(TitleScreen, CursorEndsInsideTheRightPanel) {
  auto t = testing_support::MakeTestMachine({});
  survey::Program p(t.m());
  su::InitScreenUtil(p.su, t.m());
  survey::DrawTitleScreen(p);
  EXPECT_EQ(t.m().text.winLeft, 36);
  EXPECT_EQ(t.m().text.winTop, 2);
  EXPECT_EQ(t.m().text.winRight, 78);
  EXPECT_EQ(t.m().text.winBottom, 20);
  EXPECT_EQ(t.m().cursor.col, 36);
  EXPECT_GT(t.m().cursor.row, 2);
  pc::Window(t.m(), 1, 1, 80, 25);
  survey::DrawShadowedLabel(p, 1, 22, 0, 2, 0, 7, std::string(70, 'x'));
  EXPECT_EQ(t.m().screen.Char(71, 22), 220);
  EXPECT_EQ(t.m().screen.Char(68, 23), 223);
  EXPECT_NE(t.m().screen.Char(69, 23), 223);
}

}  // namespace
