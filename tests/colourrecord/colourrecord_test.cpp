// The colour record: decoding its pairs, reading it back from the loaded
// program, and its one copy at a fixed place in the survey program's file,
// stripped or not.
#include "colourrecord/colourrecord.h"

#include <elf.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "headless_harness.h"
#include "survey_runs.h"

namespace {

const std::string kShipped = "CVSUA11030115041413150400141411MARKB";
const std::string kProgram = survey_runs::CvsuPath();
using survey_runs::ReadFile;

// Where the record's marker starts anywhere in a program image, or npos.
size_t MarkerAt(const std::string& image, size_t from = 0) {
  const long at = survey::FindRecordMarker(image, static_cast<long>(from),
                                           static_cast<long>(image.size()));
  return at < 0 ? std::string::npos : static_cast<size_t>(at);
}

// The attribute most cells of a snapshot have.
int CommonAttr(const std::string& snap) {
  std::map<int, int> counts;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ++counts[testing_support::SnapAttr(snap, col, row)];
  int best = -1;
  for (const auto& [attr, count] : counts)
    if (best < 0 || count > counts[best]) best = attr;
  return best;
}

// The shipped record with slot k's pair replaced.
std::string WithPair(int slot, const std::string& pair) {
  std::string record = kShipped;
  record.replace(static_cast<size_t>(2 * slot + 3), 2, pair);
  return record;
}

TEST(ColourRecord, ShippedRecordGivesAllSlots) {
  survey::ColourSet set;
  ASSERT_TRUE(survey::DecodeColourRecord(kShipped, set));
  const int expected[14] = {0, 11, 3, 1, 15, 4, 14, 13, 15, 4, 0, 14, 14, 11};
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(set.slot[k], expected[k]) << "slot " << k;
}

struct PairCase {
  const char* pair;
  bool ok;
  int value;
};

// How one pair reads, tried in the first, a middle and the last slot; a bad
// pair fails the record even when every earlier slot was good.
TEST(ColourRecord, PairsReadAsNumbers) {
  const PairCase cases[] = {
      {"07", true, 7},   {" 5", true, 5},   {"$F", true, 15},  {"$a", true, 10},
      {"+3", true, 3},   {"99", true, 99},  {"-0", true, 0},   {"-3", false, 0},
      {"A1", false, 0},  {"1A", false, 0},  {"  ", false, 0},  {"5 ", false, 0},
      {"$ ", false, 0},  {"+ ", false, 0},  {"$G", false, 0},  {"1.", false, 0},
  };
  for (const PairCase& c : cases) {
    for (int slot : {1, 7, 13}) {
      SCOPED_TRACE(testing::Message() << "pair \"" << c.pair << "\" in slot " << slot);
      survey::ColourSet set;
      const bool ok = survey::DecodeColourRecord(WithPair(slot, c.pair), set);
      EXPECT_EQ(ok, c.ok);
      if (ok) {
        EXPECT_EQ(set.slot[slot], c.value);
      }
    }
  }
}

// Only the digits count: the marker, "MARK" and "B" are not looked at.
TEST(ColourRecord, FixedTextsAreIgnored) {
  survey::ColourSet set;
  ASSERT_TRUE(survey::DecodeColourRecord("XXXXX11030115041413150400141400mark?", set));
  EXPECT_EQ(set.slot[1], 11);
  EXPECT_EQ(set.slot[13], 0);
}

TEST(ColourRecord, MarkerTest) {
  EXPECT_TRUE(survey::StartsWithRecordMarker(kShipped));
  EXPECT_FALSE(survey::StartsWithRecordMarker("CVSUB11030115041413150400141411MARKB"));
  EXPECT_FALSE(survey::StartsWithRecordMarker("CVSU"));
}

// The program's own copy, read from its loaded image, is the record as shipped.
TEST(ColourRecord, OwnRecordIsTheShippedOne) {
  EXPECT_EQ(survey::ReadOwnColourRecord(), kShipped);
}

// The built survey program holds the marker exactly once, at an offset the
// configurator searches, followed by the shipped digits and "MARKB".
TEST(ColourRecord, OneCopyInTheProgramFile) {
  if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the survey program is not built";
  const std::string image = ReadFile(kProgram);
  const size_t at = MarkerAt(image);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(MarkerAt(image, at + 1), std::string::npos) << "second copy";
  EXPECT_GE(at, static_cast<size_t>(survey::kRecordSearchFrom));
  EXPECT_LE(at, static_cast<size_t>(survey::kRecordSearchTo));
  EXPECT_EQ(image.substr(at + 5, 31), "11030115041413150400141411MARKB");
}

// The record's section stands first in the program file, right after the
// headers and the dynamic loader's name, so that nothing a build adds ahead
// of the code (the sanitizers' relocations, a packager's flags) can move it:
// its marker is at 32019, and every other loaded section lies behind it.
TEST(ColourRecord, SectionStandsFirstAtItsFixedOffset) {
  if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the survey program is not built";
  const std::string image = ReadFile(kProgram);
  EXPECT_EQ(MarkerAt(image), 32019u);
  Elf64_Ehdr header;
  ASSERT_GE(image.size(), sizeof header);
  std::memcpy(&header, image.data(), sizeof header);
  ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  ASSERT_GE(image.size(), header.e_shoff + sections.size() * sizeof(Elf64_Shdr));
  std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  const char* names = image.data() + sections.at(header.e_shstrndx).sh_offset;
  bool found = false;
  for (const Elf64_Shdr& s : sections) {
    const std::string name = names + s.sh_name;
    if (name == ".cvsu_colour") {
      found = true;
      EXPECT_LE(s.sh_offset, 32019u);
      EXPECT_GE(s.sh_offset + s.sh_size, 32019u + kShipped.size());
    } else if ((s.sh_flags & SHF_ALLOC) && s.sh_type != SHT_NOBITS && name != ".interp") {
      EXPECT_GT(s.sh_offset, 32019u) << name << " stands before the record";
    }
  }
  EXPECT_TRUE(found) << "no section of its own";
}

// A stripped copy keeps its record where the configurator looks: cvsucol
// writes the digits there and the copy shows them at its next start.
TEST(ColourRecord, StrippedCopyIsStillConfigurable) {
  if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the survey program is not built";
  testing_support::TempDir bin, tree;
  tree.File("A/X.TXT", 3);
  const std::string copy = bin.path() + "/cvsu";
  if (std::system(("strip -o '" + copy + "' '" + kProgram + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no strip here";
  const std::string stripped = ReadFile(copy);
  ASSERT_LT(stripped.size(), ReadFile(kProgram).size());
  EXPECT_EQ(MarkerAt(stripped), 32019u);
  // F3 writes the shipped colours with the answer to the title question.
  auto r = testing_support::RunProgram("cvsucol", {}, bin.path(), {{"CVSU_KEYS", "F3 n"}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(ReadFile(copy).substr(32019, 36), "CVSUA11030115041413150400141400MARKB");
  r = testing_support::RunProgram(copy, {}, tree.path(), {{"CVSU_KEYS", "Snap Esc"}});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_NE(testing_support::SnapText(r.snaps[0])[0].find("CAIRNVIEW"), std::string::npos)
      << "waited for Enter";
}

struct CopyCase {
  const char* digits;
  const char* keys;
  bool waits;       // "hit ENTER to Continue..." on the first snapshot
  int mapAttr;      // the map's common attribute on the last snapshot, -1: none
  bool illegal;
};

// A copy of the program with new digits written into its file shows them
// at its next start: the colours, the wait flag, an unreadable record.
TEST(ColourRecord, RewrittenCopyTakesEffect) {
  if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the survey program is not built";
  const CopyCase cases[] = {
      {"11030115041413150400141411", "Snap Enter Snap Esc", true, 0x1B, false},
      {"14030015041413150400141400", "Snap Esc", false, 0x0E, false},
      {"1100011504141315040014Y411", "Esc", false, -1, true},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.digits);
    testing_support::TempDir bin, tree;
    tree.File("A/X.TXT", 3);
    const std::string copy = survey_runs::PatchedCopy(bin.path(), c.digits);
    ASSERT_FALSE(copy.empty());
    const auto r = testing_support::RunProgram(copy, {}, tree.path(), {{"CVSU_KEYS", c.keys}});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_FALSE(r.snaps.empty());
    const auto first = testing_support::SnapText(r.snaps.front());
    EXPECT_EQ(first[23].find("hit ENTER to Continue...") != std::string::npos, c.waits);
    if (c.mapAttr >= 0) {
      ASSERT_GE(r.snaps.size(), 2u);
      EXPECT_EQ(CommonAttr(r.snaps[r.snaps.size() - 2]), c.mapAttr);
    }
    bool illegal = false;
    for (const std::string& line : testing_support::SnapText(r.snaps.back()))
      illegal = illegal || line.find("illegal colorset") != std::string::npos;
    EXPECT_EQ(illegal, c.illegal);
  }
}

}  // namespace
