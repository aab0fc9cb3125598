// The README's pictures, made again from the current build by the same
// script as `make screenshots`, come out byte for byte as checked in, and
// the README shows every one of them.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "survey_runs.h"

namespace {

namespace fs = std::filesystem;
using survey_runs::ReadFile;

const std::string kSource = CVSU_SOURCE_DIR;

// The PNG file names in a directory.
std::set<std::string> Pictures(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".png") names.insert(e.path().filename().string());
  return names;
}

TEST(Screenshots, ReadmePicturesComeFromTheCurrentBuild) {
  testing_support::TempDir out;
  const std::string cmd = "bash " + kSource + "/scripts/screenshots.sh " + CVSU_BINARY_DIR + " " +
                          out.path() + " >/dev/null 2>" + out.path() + "/errors";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << ReadFile(out.path() + "/errors");
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(out.path() + "/errors");

  const std::string checkedIn = kSource + "/docs/screens";
  const std::set<std::string> made = Pictures(out.path());
  EXPECT_EQ(made, Pictures(checkedIn));
  const std::string readme = ReadFile(kSource + "/README.md");
  for (const std::string& name : made) {
    EXPECT_TRUE(ReadFile(out.path() + "/" + name) == ReadFile(checkedIn + "/" + name))
        << name << " differs from the checked-in picture: run make screenshots";
    EXPECT_NE(readme.find("docs/screens/" + name), std::string::npos) << name << " not in README";
  }
}

}  // namespace
