// "cvsu --all" in a real terminal (tmux at 80x25) on a copy of a system
// documentation tree of about a thousand directories: the map reaches the
// tree's last directory with End, F3 lists the duplicates, Esc leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "survey_runs.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Copies the directories and files below from into to, each file as a
// sparse one of the same size (the survey reads sizes, never contents);
// links and anything unreadable are left out.  Returns the directories made.
int CopyTree(const fs::path& from, const fs::path& to) {
  int dirs = 0;
  std::error_code ec;
  const auto options = fs::directory_options::skip_permission_denied;
  for (auto it = fs::recursive_directory_iterator(from, options, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path target = to / fs::relative(it->path(), from);
    if (it->is_symlink(ec)) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory(ec)) {
      fs::create_directory(target, ec);
      ++dirs;
    } else if (it->is_regular_file(ec)) {
      const auto size = it->file_size(ec);
      if (FILE* f = std::fopen(target.c_str(), "w")) std::fclose(f);
      if (!ec) fs::resize_file(target, size, ec);
    }
  }
  return dirs;
}

TEST(EndToEnd, AllOptionMapsTheWholeTree) {
  ASSERT_TRUE(testing_support::TmuxSession::Installed());
  if (!fs::is_directory("/usr/share/doc")) GTEST_SKIP() << "no /usr/share/doc to copy";
  testing_support::TempDir tree;
  const int dirs = CopyTree("/usr/share/doc", tree.path());
  if (dirs <= 200) GTEST_SKIP() << "/usr/share/doc holds only " << dirs << " directories";
  // Sorted after every other name of the root, so the last row of the map.
  tree.Dir("zzzzlast");

  testing_support::TmuxSession t("limits");
  ASSERT_TRUE(t.StartShell(tree.path())) << t.last;
  t.Type(survey_runs::CvsuPath() + " --all");
  ASSERT_TRUE(t.WaitFor("hit ENTER to Continue...")) << t.last;
  EXPECT_EQ(t.last.find("Too many"), std::string::npos) << t.last;
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("UNLIMITED")) << t.last;
  t.Keys("End");
  ASSERT_TRUE(t.WaitFor("ZZZZLAST")) << t.last;
  t.Keys("F3");
  ASSERT_TRUE(t.WaitFor("DUPLICATES")) << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("DUPLICATES", false)) << t.last;
  EXPECT_NE(t.last.find("ZZZZLAST"), std::string::npos) << "map not back as it was\n" << t.last;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("UNLIMITED", false)) << t.last;
}

}  // namespace
