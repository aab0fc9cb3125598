// Host names built to share a hash: a crafted twin of a directory's name,
// and many random names under a deliberately weak hash.  Equal hashes must
// never merge two names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "dos_test_tree.h"
#include "platform/core/dos_impl.h"

namespace {

using dostest::TempTree;

// ---- The unkeyed hash host names were once kept by, and its inverse -------------

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}

// The inverse of an odd number modulo 2^64 (Newton's iteration).
uint64_t Inverse(uint64_t a) {
  uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

uint64_t Unmix(uint64_t x) {
  x ^= x >> 33;
  x *= Inverse(0xC4CEB9FE1A85EC53ull);
  x ^= x >> 33;
  x *= Inverse(0xFF51AFD7ED558CCDull);
  x ^= x >> 33;
  return x;
}

constexpr uint64_t kStep = 0x632BE59BD9B4E019ull;

uint64_t Start(size_t len) { return 0x9E3779B97F4A7C15ull ^ (len * 0xD6E8FEB86659FD93ull); }

uint64_t OldHash(std::string_view s) {
  uint64_t h = Start(s.size());
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = Mix(h ^ w) + kStep;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, s.data() + i, s.size() - i);
  return Mix(h ^ tail);
}

// A 16-byte name starting "HIDE00" whose old hash equals that of an 8-byte
// name: the second word is solved for, the first varied until the solved
// word holds neither NUL nor "/".
std::string CraftTwin(const std::string& victim) {
  uint64_t w0v;
  std::memcpy(&w0v, victim.data(), 8);
  const uint64_t want = Mix(Start(8) ^ w0v) + kStep;  // the state before the final mix
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      std::string name = std::string("HIDE00") + a + b;
      uint64_t w0;
      std::memcpy(&w0, name.data(), 8);
      const uint64_t h1 = Mix(Start(16) ^ w0) + kStep;
      const uint64_t w1 = Unmix(want - kStep) ^ h1;
      char bytes[8];
      std::memcpy(bytes, &w1, 8);
      if (std::memchr(bytes, 0, 8) || std::memchr(bytes, '/', 8)) continue;
      return name + std::string(bytes, 8);
    }
  }
  return {};
}

// Counts the files and bytes below a DOS directory, as the survey does.
void Count(pc::DosFileSystem& dos, const std::string& dir, int& files, int64_t& bytes) {
  for (const pc::SearchRec& r : dostest::List(dos, dir + "\\*.*")) {
    if (r.name == "." || r.name == "..") continue;
    if (r.attr & pc::attr::Directory) {
      Count(dos, dir + "\\" + r.name, files, bytes);
    } else {
      ++files;
      bytes += r.size;
    }
  }
}

TEST(DosCollisions, ATwinBuiltForTheOldHashHidesNothing) {
  const std::string twin = CraftTwin("projects");
  ASSERT_EQ(twin.size(), 16u);
  ASSERT_EQ(OldHash(twin), OldHash("projects"));  // they did collide
  TempTree t;
  t.Dir("projects");
  t.Dir("projects/src");
  t.File("projects/src/main.c", std::string(5000, 'x'));
  t.File("projects/notes.txt", "12345");
  t.Dir(twin);
  t.File(twin + "/decoy.txt", "d");
  pc::DosFileSystem dos(t.Root(), "");
  const auto root = dostest::List(dos, "C:\\*.*");
  ASSERT_EQ(root.size(), 2u);
  EXPECT_NE(root[0].name, root[1].name);
  std::map<std::string, std::pair<int, int64_t>> totals;
  for (const pc::SearchRec& r : root) {
    EXPECT_EQ(r.attr, pc::attr::Directory) << r.name;
    int files = 0;
    int64_t bytes = 0;
    Count(dos, "C:\\" + r.name, files, bytes);
    totals[r.name] = {files, bytes};
  }
  EXPECT_EQ(totals["PROJECTS"], std::make_pair(2, int64_t{5005}));
  EXPECT_EQ(totals[root[0].name == "PROJECTS" ? root[1].name : root[0].name],
            std::make_pair(1, int64_t{1}));
  EXPECT_EQ(dos.HostPathOf("C:\\PROJECTS\\SRC\\MAIN.C"), t.Path("projects/src/main.c"));
}

// A hash with 8 values, so that nearly every name shares its hash.
uint64_t WeakHash(const pc::dosname::HashKey&, std::string_view s) {
  return (s.empty() ? 0 : static_cast<unsigned char>(s[0]) + s.size()) & 7;
}

// A random host name of letters, digits, blanks and dots (most need an
// alias; some are case twins of one another).
std::string RandomName(std::mt19937& rng) {
  static const std::string pool = "aAbBcC..  0123xyz";
  std::string name;
  const int len = 1 + static_cast<int>(rng() % 12);
  for (int i = 0; i < len; ++i) name += pool[rng() % pool.size()];
  return name == "." || name == ".." ? name + "x" : name;
}

// Rounds of new names in one directory under the weak hash: every round
// lists each present file once under a name of its own that leads back to
// it, and a name given in an earlier round still leads to its file or to
// nothing, never to another file.
TEST(DosCollisions, EqualHashesNeverMergeTwoNames) {
  TempTree t;
  pc::DosFileSystemImpl dos(t.Root(), "");
  dos.listings.hasher.fn = WeakHash;
  std::mt19937 rng(1991);
  std::set<std::string> hosts;
  std::map<std::string, std::string> given;  // DOS name -> host name, ever
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < (round == 0 ? 300 : 60); ++i) {
      const std::string h = RandomName(rng);
      if (hosts.insert(h).second) t.File(h, h);
    }
    std::set<std::string> seen;
    pc::SearchRec rec;
    for (uint16_t err = dos.FindFirst("C:\\*.*", 0x3F, rec); err == 0; err = dos.FindNext(rec)) {
      ASSERT_TRUE(seen.insert(rec.name).second) << "two files named " << rec.name;
      const std::string host = dos.HostPathOf("C:\\" + rec.name);
      ASSERT_EQ(dostest::ReadHost(host), host.substr(t.Root().size() + 1)) << rec.name;
      const auto [it, fresh] = given.emplace(rec.name, host);
      ASSERT_EQ(it->second, host) << rec.name << " changed its file";
    }
    ASSERT_EQ(seen.size(), hosts.size()) << "round " << round;
    for (const auto& [name, host] : given) {
      const std::string now = dos.HostPathOf("C:\\" + name);
      ASSERT_TRUE(now.empty() || now == host) << name;
    }
  }
}

// Name maps with no room for alias holders (so each lets them go as soon
// as another directory is read), or frozen to bytes as soon as another is
// read, or both: a directory read again unchanged gets every name back; one
// changed meanwhile keeps its own 8.3 names, and each alias given before
// still leads to its file or to nothing, never to another.
class MapsLettingGo : public ::testing::TestWithParam<std::pair<size_t, size_t>> {};

TEST_P(MapsLettingGo, NeverPassANameOn) {
  TempTree t;
  t.Dir("a");
  t.Dir("b");
  for (const char* n : {"Long File 1.txt", "Long File 2.txt", "Long File 3.txt", "README.TXT",
                        "readme.txt", "x.tar.gz"})
    t.File(std::string("a/") + n, n);
  pc::DosFileSystemImpl dos(t.Root(), "");
  dos.listings.looseMapBytes = GetParam().first;
  dos.listings.liveMaps = GetParam().second;
  auto names = [&] {
    std::map<std::string, std::string> out;  // DOS name -> host content
    pc::SearchRec rec;
    for (uint16_t e = dos.FindFirst("C:\\A\\*.*", 0x3F, rec); e == 0; e = dos.FindNext(rec))
      if (rec.name != "." && rec.name != "..")
        out[rec.name] = dostest::ReadHost(dos.HostPathOf("C:\\A\\" + rec.name));
    return out;
  };
  auto readOther = [&] {
    pc::SearchRec rec;
    EXPECT_EQ(dos.FindFirst("C:\\B\\*.*", 0x3F, rec), 0);
  };
  const auto first = names();
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first.at("LONGFI~2.TXT"), "Long File 2.txt");
  readOther();
  EXPECT_EQ(names(), first);
  readOther();
  remove(t.Path("a/Long File 1.txt").c_str());
  t.File("a/Long File 0.txt", "Long File 0.txt");
  t.File("a/readme.TXT", "readme.TXT");
  const auto second = names();
  EXPECT_EQ(second.size(), 7u);
  EXPECT_EQ(second.at("README.TXT"), "README.TXT");
  for (const auto& [name, host] : first) {
    const std::string now = dos.HostPathOf("C:\\A\\" + name);
    EXPECT_TRUE(now.empty() || dostest::ReadHost(now) == host) << name;
  }
  std::set<std::string> contents;
  for (const auto& [name, host] : second) EXPECT_TRUE(contents.insert(host).second) << name;
  readOther();
  if (GetParam().second == 1) {
    EXPECT_GE(dos.listings.FrozenMapCount(), 1u);
  }
  EXPECT_EQ(names(), second) << "a map thawed holds what it held";
}

// (room for alias holders, live maps allowed)
INSTANTIATE_TEST_SUITE_P(Settings, MapsLettingGo,
                         ::testing::Values(std::pair<size_t, size_t>{0, 1024},
                                           std::pair<size_t, size_t>{3u << 20, 1},
                                           std::pair<size_t, size_t>{0, 1}));

}  // namespace
