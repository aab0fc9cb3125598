// The configurator's screens with a scripted keyboard: the palette, the
// eight elements with their titles, samples and locks, the moving frame,
// help, preview and the title question, and what each run leaves in the
// program file.
#include "colourcfg/configurator.h"

#include <gtest/gtest.h>

#include "colourcfg_runs.h"
#include "colourrecord/colourrecord.h"

namespace {

using colourcfg_runs::ProgramBytes;
using colourcfg_runs::ReadFile;
using colourcfg_runs::RunConfigurator;
using colourcfg_runs::WriteProgram;
using testing_support::MatchesGolden;
using testing_support::SnapAttr;
using testing_support::SnapChar;
using testing_support::SnapText;

constexpr size_t kRecordAt = 32019;

// A directory holding a synthetic program file with the shipped record.
struct Fixture {
  testing_support::TempDir dir;
  std::string bytes = ProgramBytes(40000, {kRecordAt});
  std::string path = WriteProgram(dir.path(), bytes);
  std::string Digits() const { return ReadFile(path).substr(kRecordAt + 5, 26); }
};

// The keys that accept elements 1..n unmoved.
std::string Enters(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "Enter ";
  return keys;
}

// Where the selection frame stands: the grid cell its top-left corner
// belongs to, or (-1, -1) unless exactly one frame is on the palette.
std::pair<int, int> FramedCell(const std::string& snap) {
  std::pair<int, int> cell{-1, -1};
  int frames = 0;
  for (int row = 3; row <= 24; ++row)
    for (int col = 1; col <= 50; ++col)
      if (SnapChar(snap, col, row) == "┌") {
        ++frames;
        cell = {(col - 2) / 3, (row - 5) / 2};
      }
  return frames == 1 ? cell : std::pair<int, int>{-1, -1};
}

// The n cells of a row from col on, as UTF-8 text.
std::string Cells(const std::string& snap, int row, int col, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += SnapChar(snap, col + i, row);
  return text;
}

// The sample window's attribute (its first inside cell).
int SampleAttr(const std::string& snap) { return SnapAttr(snap, 52, 6); }

TEST(ConfiguratorScreens, MainScreenWithThePaletteInColourAndMonochrome) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    Fixture f;
    const auto r = RunConfigurator(f.dir.path(), "Snap Esc", mono);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.snaps.size(), 2u);
    const std::string& snap = r.snaps[0];
    EXPECT_TRUE(MatchesGolden(snap, mono ? "colourcfg_main_mono" : "colourcfg_main_colour"));
    for (int bg = 0; bg <= 7; ++bg)
      for (int fg = 0; fg <= 15; ++fg) {
        EXPECT_EQ(SnapChar(snap, 3 * (fg + 1), 2 * (bg + 1) + 4), "X");
        EXPECT_EQ(SnapAttr(snap, 3 * (fg + 1), 2 * (bg + 1) + 4), bg << 4 | fg) << fg << "/" << bg;
      }
    EXPECT_EQ(SnapAttr(snap, 28, 2), mono ? 0x0F : 0x64);
    for (const std::string& line : SnapText(r.snaps[1])) EXPECT_EQ(line, std::string(80, ' '));
    EXPECT_TRUE(ReadFile(f.path) == f.bytes) << "Esc changed the file";
  }
}

struct ElementCase {
  const char* title;
  std::vector<std::string> sample;
};

// Each element's title, centred on row 2 in red on yellow (brown), and its
// sample text in the sample window.
TEST(ConfiguratorScreens, EachElementShowsItsTitleAndSample) {
  const ElementCase cases[] = {
      {"Main Screen Color Selection",
       {"This color combination", "will be used for the CVSU ", "DIRECTORY Window, or the  ",
        "\"Main Screen\".            "}},
      {"Help Screen Color Selection",
       {"This color combination", "will be used for the HELP ", "Screen.                   "}},
      {"Help Line Color Selection",
       {"This color combination", "will be used for the HELP ", "or Hint Line on the MAIN  ",
        "Screen, where it lists the", "purpose of the Function ", "Keys."}},
      {"HELP SCREEN: First Emphasized Color Selection",
       {"This is the first ", "ENHANCED color on the HELP", "Screen, where it high-",
        "lights certain KEYS."}},
      {"HELP SCREEN: Second Emphasized Color Selection",
       {"This is the second ", "ENHANCED color on the HELP", "Screen, where it high-",
        "lights the FUNCTIONS of", "certain keys."}},
      {"Extension (2nd) Window Color Selection",
       {"This color combination", "will be used for the (2nd)", "EXTENSION Window.  "}},
      {"Files (3rd) Window Color Selection",
       {"This color combination", "will be used for the (3rd)", "FILES Window.  "}},
      {"Main Screen Emphasied Color Selection",
       {"This color combination", "will be used on the MAIN", "SCREEN to emphasize the",
        "title and AVAILABLE space."}},
  };
  Fixture f;
  std::string keys;
  for (int i = 0; i < 8; ++i) keys += "Right Snap Enter ";
  const auto r = RunConfigurator(f.dir.path(), keys + "Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_GE(r.snaps.size(), 8u);
  for (int e = 0; e < 8; ++e) {
    SCOPED_TRACE(cases[e].title);
    const std::string& snap = r.snaps[e];
    const std::string title = cases[e].title;
    const int col = 40 - static_cast<int>(title.size() / 2);
    EXPECT_EQ(Cells(snap, 2, 1, 80), std::string(static_cast<size_t>(col - 1), ' ') + title +
                                         std::string(81 - col - title.size(), ' '));
    EXPECT_EQ(SnapAttr(snap, col, 2), 0x64);
    for (size_t i = 0; i < cases[e].sample.size(); ++i) {
      const std::string& line = cases[e].sample[i];
      EXPECT_EQ(Cells(snap, 6 + static_cast<int>(i), 52, 27), line + std::string(27 - line.size(), ' '));
    }
    EXPECT_EQ(Cells(snap, 6 + static_cast<int>(cases[e].sample.size()), 52, 27), std::string(27, ' '));
  }
}

struct MoveCase {
  const char* keys;
  int fg, bg;
};

// The arrows move the frame on the palette and wrap at its edges; the sample
// shows the colours under the frame.
TEST(ConfiguratorScreens, FrameMovesAndWraps) {
  const MoveCase cases[] = {
      {"", 0, 0},
      {"Left", 15, 0},
      {"Up", 0, 7},
      {"Down Down Down Down Down Down Down", 0, 7},
      {"Down Down Down Down Down Down Down Down", 0, 0},
      {"Left Right", 0, 0},
      {"Left Left Down", 14, 1},
      {"Right Right Right Up Up F5 a Tab", 3, 6},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Fixture f;
    const auto r = RunConfigurator(f.dir.path(), std::string(c.keys) + " Snap Esc");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(FramedCell(r.snaps[0]), std::make_pair(c.fg, c.bg));
    EXPECT_EQ(SampleAttr(r.snaps[0]), c.bg << 4 | c.fg);
  }
}

// Element 3's foreground is the main screen's background; elements 4 and 5
// keep the help screen's background and element 8 the main screen's: the
// locked arrows do nothing.
TEST(ConfiguratorScreens, LockedElementsKeepTheirColour) {
  Fixture f;
  const std::string keys =
      "Left Left Down Enter "              // 1: yellow on blue
      "Left Down Down Down Down Enter "    // 2: white on red
      "Left Right Right Down Snap Enter "  // 3: foreground held at blue
      "Up Up Left Snap Enter "             // 4: background held at red
      "Down Right Snap Enter "             // 5
      "Enter Enter "                       // 6, 7
      "Up Down Down Left Snap Esc";        // 8: background held at blue
  const auto r = RunConfigurator(f.dir.path(), keys);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 5u);
  const std::pair<int, int> cells[] = {{1, 1}, {15, 4}, {1, 4}, {15, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FramedCell(r.snaps[i]), cells[i]);
    EXPECT_EQ(SampleAttr(r.snaps[i]), cells[i].second << 4 | cells[i].first);
  }
  EXPECT_TRUE(ReadFile(f.path) == f.bytes) << "Esc in element 8 changed the file";
}

// F1 shows the help box until any key; F2 the full-screen sample until
// Enter.  Both come back to the element as it was (after help the sample's
// frame takes the normal colours, light cyan on blue).
TEST(ConfiguratorScreens, HelpAndPreviewReturnToTheElement) {
  Fixture f;
  const auto r = RunConfigurator(f.dir.path(),
                     "Left Down Snap F1 Snap Space Snap F2 Snap x Esc Snap Enter Snap Esc");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 7u);
  const std::string& before = r.snaps[0];
  EXPECT_TRUE(MatchesGolden(r.snaps[1], "colourcfg_help"));
  EXPECT_EQ(SnapText(r.snaps[2]), SnapText(before));
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool sampleFrame = col >= 51 && col <= 79 && row >= 5 && row <= 21 &&
                               (col == 51 || col == 79 || row == 5 || row == 21);
      EXPECT_EQ(SnapAttr(r.snaps[2], col, row), sampleFrame ? 0x1B : SnapAttr(before, col, row))
          << col << "," << row;
    }
  EXPECT_TRUE(MatchesGolden(r.snaps[3], "colourcfg_zoom"));
  EXPECT_EQ(SnapText(r.snaps[4])[0], SnapText(r.snaps[3])[0]) << "only Enter leaves the preview";
  EXPECT_EQ(r.snaps[5], before);
}

TEST(ConfiguratorScreens, TitleQuestion) {
  Fixture f;
  const auto r = RunConfigurator(f.dir.path(), Enters(8) + "Snap y");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_TRUE(MatchesGolden(r.snaps[0], "colourcfg_question"));
  for (const std::string& line : SnapText(r.snaps[1])) EXPECT_EQ(line, std::string(80, ' '));
}

struct RunCase {
  const char* name;
  std::string keys;
  const char* digits;  // nullptr: the file stays as it was
};

// What a run leaves in the file: the chosen digits (only they change), the
// defaults after F3 with the title answer, nothing after Esc.
TEST(ConfiguratorScreens, RunsWriteTheirDigits) {
  const std::string choices =
      "Left Left Down Enter Left Down Down Down Down Enter Down Down Down Enter "
      "Left Left Enter Left Left Left Enter Left Down Down Down Down Enter Up Up Enter "
      "Left Left Enter ";
  const RunCase cases[] = {
      {"chosen, yes", choices + "y", "14030115041413150400061411"},
      {"chosen, Y", choices + "Y", "14030115041413150400061411"},
      {"chosen, no", choices + "Enter", "14030115041413150400061400"},
      {"unmoved, N", Enters(8) + "N", "00000000000000000000000000"},
      {"unmoved, F1 as answer", Enters(8) + "F1", "00000000000000000000000000"},
      {"F3 in element 6, yes", "Left Left Down Enter Left Down Enter Enter Enter Enter F3 y",
       survey::kRecordDefaultDigits},
      {"F3 in element 1, no", "Left F3 n", "11030115041413150400141400"},
      {"Esc in element 1", "Esc", nullptr},
      {"Esc in element 8", Enters(7) + "Left Esc", nullptr},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const auto r = RunConfigurator(f.dir.path(), c.keys);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    const std::string after = ReadFile(f.path);
    std::string expected = f.bytes;
    if (c.digits) expected.replace(kRecordAt + 5, 26, c.digits);
    EXPECT_EQ(after.size(), f.bytes.size());
    EXPECT_TRUE(after == expected) << "digits now " << f.Digits();
    ASSERT_FALSE(r.snaps.empty());
    for (const std::string& line : SnapText(r.snaps.back())) EXPECT_EQ(line, std::string(80, ' '));
  }
}

}  // namespace
