// The source tree's own rules, checked on the sources: every function fits
// in 40 lines, and every folder includes only the folders below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "source_scan.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(CVSU_SOURCE_DIR) / "src";

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> SourceFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
    const auto ext = e.path().extension();
    if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
  }
  return files;
}

// The folder of a source file as the includes name it ("platform/core", "ui").
std::string FolderOf(const fs::path& file) {
  std::string rel = fs::relative(file.parent_path(), kSrc).generic_string();
  return rel;
}

// What each folder may include besides itself (docs/architecture.md).
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"platform/core", {}},
      {"platform/term", {"platform/core"}},
      {"platform/scanfile", {"platform/core"}},
      {"screenutil", {"platform/core"}},
      {"ui", {"platform/core", "screenutil"}},
      {"colourrecord", {}},
      {"survey", {"platform/core", "screenutil", "ui", "colourrecord"}},
      {"details", {"platform/core", "screenutil", "ui", "colourrecord", "survey"}},
      {"reports", {"platform/core", "screenutil", "ui", "colourrecord", "survey"}},
      {"colourcfg", {"platform/core", "screenutil", "ui", "colourrecord"}},
      {"screenshots", {"platform/core"}},
      {"platform/fontgen", {"platform/core"}},  // a build tool
  };
  return allowed;
}

}  // namespace

TEST(SourceTree, EveryFunctionFitsInFortyLines) {
  size_t checked = 0;
  for (const auto& file : SourceFiles()) {
    for (const auto& f : structure::FunctionSpans(ReadAll(file))) {
      ++checked;
      EXPECT_LE(f.lines, 40) << fs::relative(file, kSrc).string() << ":" << f.firstLine;
    }
  }
  EXPECT_GT(checked, 500u);  // the scan found the functions at all
}

TEST(SourceTree, FoldersIncludeOnlyTheLayersBelow) {
  for (const auto& file : SourceFiles()) {
    const std::string folder = FolderOf(file);
    const auto rule = Allowed().find(folder);
    if (folder == "cvsu" || folder == "cvsucol") continue;  // the mains include anything
    ASSERT_TRUE(rule != Allowed().end()) << "a new folder needs its layer here: " << folder;
    for (const auto& inc : structure::ProjectIncludes(ReadAll(file))) {
      const std::string to = inc.substr(0, inc.rfind('/'));
      if (inc.find('/') == std::string::npos || to == folder) continue;
      EXPECT_TRUE(rule->second.count(to))
          << fs::relative(file, kSrc).string() << " includes " << inc;
    }
  }
}

// The scanner itself, on the shapes the sources use.
TEST(SourceScan, FindsFunctionBodiesAndTheirLengths) {
  const std::string text =
      "namespace a {\n"
      "struct S {\n"
      "  int f() const { return 1; }\n"
      "  int x{3};\n"
      "};\n"
      "// { not code\n"
      "int g(int v) {\n"
      "  const char* s = \"}\";\n"
      "  if (v) {\n"
      "    return '}';\n"
      "  }\n"
      "  return 0;\n"
      "}\n"
      "constexpr int k[] = {1, 2};\n"
      "}  // namespace a\n";
  const auto spans = structure::FunctionSpans(text);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].firstLine, 3);
  EXPECT_EQ(spans[0].lines, 1);
  EXPECT_EQ(spans[1].firstLine, 7);
  EXPECT_EQ(spans[1].lines, 7);
}
