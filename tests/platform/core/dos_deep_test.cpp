// Listings below a search down a chain of directories deeper than the
// descriptors the walk may hold: every listing whole, the descriptors
// bounded, a directory left behind reached again, also after part of the
// chain was moved away.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "deep_chain.h"
#include "dos_test_tree.h"

namespace {

using pc::DosFileSystem;
namespace doserr = pc::doserr;

// The descriptors this process holds now.
size_t OpenDescriptors() {
  size_t n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d != nullptr && readdir(d) != nullptr) ++n;
  if (d != nullptr) closedir(d);
  return n;
}

// What a depth-first walk by FindFirstBelow saw: each directory's names in
// the order the directories were entered, every error that ended a listing
// or kept one from starting, and the most descriptors held on the way.
struct Walked {
  std::vector<std::vector<std::string>> listings;
  std::vector<uint16_t> errors;
  size_t mostDescriptors = 0;
};

// Walks the listing in rec (err: its first result) and every subdirectory
// the moment it is met, as a scan does; atDepth is called when a listing
// at that depth has ended.
void WalkBelow(DosFileSystem& dos, pc::SearchRec& rec, uint16_t err, int depth, Walked& w,
               const std::function<void(int)>& atDepth) {
  const size_t mine = w.listings.size();
  w.listings.emplace_back();
  for (; err == doserr::Ok; err = dos.FindNext(rec)) {
    w.listings[mine].push_back(rec.name);
    if ((rec.attr & pc::attr::Directory) == 0 || rec.name == "." || rec.name == "..") continue;
    pc::SearchRec child;
    const uint16_t first = dos.FindFirstBelow(rec, rec.name, "*.*", pc::attr::Any, child);
    w.mostDescriptors = std::max(w.mostDescriptors, OpenDescriptors());
    WalkBelow(dos, child, first, depth + 1, w, atDepth);
  }
  if (err != doserr::NoMoreFiles) w.errors.push_back(err);
  if (atDepth) atDepth(depth);
}

constexpr int kDepth = 300;

int64_t FileAtEveryLevel(int level) { return level; }

// The chain with a second subdirectory "e" (holding "f") at level 10.
struct ChainWithBranch {
  testing_support::DeepChain chain{kDepth, FileAtEveryLevel};
  std::string level10 = chain.Root();
  ChainWithBranch() {
    for (int i = 0; i < 10; ++i) level10 += "/d";
    mkdir((level10 + "/e").c_str(), 0755);
    FILE* f = std::fopen((level10 + "/e/f").c_str(), "w");
    if (f != nullptr) std::fclose(f);
  }
  ~ChainWithBranch() {
    std::remove((level10 + "/e/f").c_str());
    rmdir((level10 + "/e").c_str());
  }
  // What each directory of the walk must list: the chain's levels, then
  // the branch.
  static std::vector<std::vector<std::string>> Want() {
    std::vector<std::vector<std::string>> want;
    for (int level = 0; level <= kDepth; ++level) {
      std::vector<std::string> names;
      if (level > 0) names = {".", ".."};
      if (level < kDepth) names.push_back("D");
      if (level == 10) names.push_back("E");
      names.push_back("Z");
      want.push_back(names);
    }
    want.push_back({".", "..", "F"});
    return want;
  }
};

TEST(DosDeep, ListingsBelowSearchesAreWholeWithFewDescriptors) {
  ChainWithBranch tree;
  DosFileSystem dos(tree.chain.Root(), "");
  const size_t before = OpenDescriptors();
  pc::SearchRec rec;
  Walked w;
  WalkBelow(dos, rec, dos.FindFirst("C:\\*.*", pc::attr::Any, rec), 0, w, {});
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(w.listings, ChainWithBranch::Want());
  EXPECT_LE(w.mostDescriptors, before + 66);  // the walk's 64 and a listing's own
  EXPECT_GT(w.mostDescriptors, before + 32);
  // Once the path of the deepest level is resolved in full, it is listed
  // all the same.
  std::string deepest = "C:";
  for (int i = 0; i < kDepth; ++i) deepest += "\\D";
  EXPECT_EQ(dostest::Names(dos, deepest + "\\*.*"), (std::vector<std::string>{".", "..", "Z"}));
  // Below a search that has ended, or that never was, nothing is listed.
  pc::SearchRec root, child;
  ASSERT_EQ(dos.FindFirst("C:\\*.*", pc::attr::Any, root), doserr::Ok);
  while (dos.FindNext(root) == doserr::Ok) {}
  EXPECT_EQ(dos.FindFirstBelow(root, "D", "*.*", pc::attr::Any, child), doserr::PathNotFound);
  pc::SearchRec never;
  EXPECT_EQ(dos.FindFirstBelow(never, "D", "*.*", pc::attr::Any, child), doserr::PathNotFound);
}

// Half the chain moved elsewhere while the walk was at its bottom: climbing
// back through ".." no longer leads to the level left behind, which is then
// reached again from the root, and its branch is listed.
TEST(DosDeep, ALevelLeftBehindIsReachedAgainAfterTheChainMoved) {
  ChainWithBranch tree;
  DosFileSystem dos(tree.chain.Root(), "");
  std::string level150 = tree.chain.Root();
  for (int i = 0; i < 150; ++i) level150 += "/d";
  const std::string moved = tree.chain.Root() + "/moved";
  pc::SearchRec rec;
  Walked w;
  bool done = false;
  WalkBelow(dos, rec, dos.FindFirst("C:\\*.*", pc::attr::Any, rec), 0, w, [&](int depth) {
    if (depth == kDepth && !done) done = rename((level150 + "/d").c_str(), moved.c_str()) == 0;
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(w.listings, ChainWithBranch::Want());
  ASSERT_EQ(rename(moved.c_str(), (level150 + "/d").c_str()), 0);  // for the chain's removal
}

}  // namespace
