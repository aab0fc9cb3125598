// The DOS view of host names, wildcards, and the randomised alias check.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "dos_test_tree.h"
#include "platform/core/dos_names.h"

namespace {

using pc::dosname::Fcb;

// A refusal from NaturalName gives "", so an empty expected name in the cases means the host name
// needs an alias.
std::string Natural(const std::string& host, bool exe) {
  Fcb f;
  return pc::dosname::NaturalName(host, exe, f) ? pc::dosname::FcbToName(f) : "";
}

// The stem is made from the host name and the exe flag, n becomes the ~n tail, and a refused alias
// gives "".
std::string Alias(const std::string& host, bool exe, uint32_t n) {
  Fcb f;
  return pc::dosname::AliasName(pc::dosname::MakeStem(host, exe), n, f) ? pc::dosname::FcbToName(f)
                                                                         : "";
}

TEST(DosNames, NaturalNamesAreValid83UpperCased) {
  struct Case { const char* host; bool exe; const char* dos; };
  // An executable name without a dot gains .EXE, while one with an extension keeps it; a part too
  // long, a leading, trailing or second dot, a blank, a '+', high bytes or an empty name are
  // refused.
  const Case cases[] = {
      {"readme.txt", false, "README.TXT"}, {"README", false, "README"},
      {"a.b", false, "A.B"},               {"12345678.123", false, "12345678.123"},
      {"x~1.{}", false, "X~1.{}"},         {"show", true, "SHOW.EXE"},
      {"cvsu", true, "CVSU.EXE"},          {"show.com", true, "SHOW.COM"},
      // these need aliases
      {"123456789", false, ""}, {"a.1234", false, ""},  {".bashrc", false, ""},
      {"a b", false, ""},       {"a.b.c", false, ""},   {"readme.", false, ""},
      {"a+b", false, ""},       {"caf\xc3\xa9", false, ""}, {"", false, ""}};
  for (const Case& c : cases) EXPECT_EQ(Natural(c.host, c.exe), c.dos) << c.host;
}

TEST(DosNames, AliasesFollowTheStemRules) {
  struct Case { const char* host; bool exe; uint32_t n; const char* dos; };
  // The ~n tail leaves the stem what fits in eight: ~1 leaves six letters (LONGFI), ~10 five,
  // ~123456 one; blanks go, text between the first and last dot is lost, and disallowed characters
  // become '_'.
  const Case cases[] = {
      {"Long File Name.html", false, 1, "LONGFI~1.HTM"},
      {".bashrc", false, 1, "BASHRC~1"},
      {"x.tar.gz", false, 1, "X~1.GZ"},
      {"Long File Name.html", false, 10, "LONGF~10.HTM"},
      {"Long File Name.html", false, 123456, "L~123456.HTM"},
      {"caf\xc3\xa9.txt", false, 1, "CAF__~1.TXT"},
      {"a+b=c;d.t[x]", false, 2, "A_B_C_~2.T_X"},
      {"my program", true, 1, "MYPROG~1.EXE"},
      {"README", false, 1, "README~1"},
      {"...", false, 1, "~1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Alias(c.host, c.exe, c.n), c.dos) << c.host;
    // the parts given with the alias are those it is taken apart into
    Fcb f;
    // AliasName can hand back the parts it built; SplitAlias must recover the same prefix, digits
    // and extension from the finished name alone.
    pc::dosname::AliasParts given, split;
    ASSERT_TRUE(pc::dosname::AliasName(pc::dosname::MakeStem(c.host, c.exe), c.n, f, given));
    ASSERT_TRUE(pc::dosname::SplitAlias(f, split)) << c.host;
    EXPECT_EQ(std::string(given.prefix.data(), 7), std::string(split.prefix.data(), 7)) << c.host;
    EXPECT_EQ(given.prefixLen, split.prefixLen) << c.host;
    EXPECT_EQ(given.n, split.n) << c.host;
    EXPECT_EQ(given.digits, split.digits) << c.host;
    EXPECT_EQ(std::string(given.ext.data(), 3), std::string(split.ext.data(), 3)) << c.host;
  }
  // Ten million needs ~ and eight digits, nine characters, one more than a stem holds.
  EXPECT_EQ(Alias("x", false, 10000000), "");  // no room left in 8 characters
  // blanks are left out anywhere, dots before anything else too; a stem is
  // made from the first 256 characters kept, so a later dot is not seen
  EXPECT_EQ(Alias(" . .a b.c d", false, 1), "AB~1.CD");
  // The 300 blanks are dropped before counting, so the last dot is within the 256 kept characters
  // and "e f" gives EF.
  EXPECT_EQ(Alias("a.b" + std::string(300, ' ') + "c.d.e f", false, 1), "A~1.EF");
  // With 256 x the dot is never seen and the exe rule adds .EXE; with 255 x the dot is the 256th
  // kept character, so a dot is seen but nothing follows it.
  EXPECT_EQ(Alias(std::string(256, 'x') + ".txt", true, 1), "XXXXXX~1.EXE");
  EXPECT_EQ(Alias(std::string(255, 'x') + ".txt", true, 1), "XXXXXX~1");
}

TEST(DosNames, ParseDosNameIgnoresCaseAndTrailingBlanks) {
  struct Case { const char* text; const char* dos; };
  // Lower case is raised and a trailing dot gives no extension; wildcards, a stem over eight, a
  // lone dot, an inner blank and a second dot are refused.
  const Case cases[] = {{"readme.txt", "README.TXT"}, {"README.TXT   ", "README.TXT"},
                        {"README.", "README"},        {"LONGFI~1.HTM", "LONGFI~1.HTM"},
                        {"*.*", ""},                  {"A?.TXT", ""},
                        {"toolongname.txt", ""},      {".", ""},
                        {"a b.txt", ""},              {"a.b.c", ""}};
  for (const Case& c : cases) {
    Fcb f;
    const bool ok = pc::dosname::ParseDosName(c.text, f);
    EXPECT_EQ(ok ? pc::dosname::FcbToName(f) : "", c.dos) << c.text;
  }
}

TEST(DosNames, WildcardsMatchAsFcbPatterns) {
  struct Case { const char* mask; const char* name; bool match; };
  // * fills the rest of its field, so "*" matches only names without an extension; ? also matches
  // a padding blank (FOO?.TXT against FOO.TXT); blanks after the extension are dropped.
  const Case cases[] = {
      {"*.*", "README.TXT", true}, {"*.*", "README", true},   {"*.*", "..", true},
      {"*", "README", true},       {"*", "README.TXT", false}, {"*.", "README", true},
      {"*.", "README.TXT", false}, {"*.", ".", true},          {"*.EX?", "SHOW.EXE", true},
      {"*.EX?", "SHOW.EX", true},  {"*.EX?", "SHOW.COM", false}, {"*.ex?", "SHOW.EXE", true},
      {"FOO?.TXT", "FOO1.TXT", true}, {"FOO?.TXT", "FOO.TXT", true},
      {"FOO?.TXT", "FOO12.TXT", false}, {"*.C  ", "MAIN.C", true}, {"*.C  ", "MAIN.CPP", false},
      {"*.C  ", "MAIN", false},    {"readme.txt", "README.TXT", true}, {"R*.T*", "README.TXT", true},
      {"*.*", "LONGFI~1.HTM", true}, {"*.HTM", "LONGFI~1.HTM", true}};
  for (const Case& c : cases) {
    Fcb pattern, name;
    ASSERT_TRUE(pc::dosname::ParseMask(c.mask, pattern)) << c.mask;
    // ParseDosName refuses "." and "..", so these entries are built with DotFcb.
    if (std::string(c.name) == "." || std::string(c.name) == "..") {
      name = pc::dosname::DotFcb(std::string(c.name) == "..");
    } else {
      ASSERT_TRUE(pc::dosname::ParseDosName(c.name, name)) << c.name;
    }
    EXPECT_EQ(pc::dosname::MatchMask(pattern, name), c.match) << c.mask << " vs " << c.name;
  }
  Fcb p;
  EXPECT_FALSE(pc::dosname::ParseMask("   ", p));
}

TEST(DosNames, HashesDifferForNearNames) {
  const pc::dosname::NameHasher hash;
  std::set<uint64_t> seen;
  for (int i = 0; i < 20000; ++i) {
    // Lengths 0 to 39 repeat 500 times each; the set keeps one hash per value, so 20040 means no
    // two distinct names collided.
    seen.insert(hash("file" + std::to_string(i)));
    seen.insert(hash(std::string(static_cast<size_t>(i % 40), 'a')));
  }
  EXPECT_EQ(seen.size(), 20000u + 40u);
}

// The published SipHash-2-4 vectors: key 00 01 .. 0F, messages 00 01 .. of
// each length; and a key drawn per run that differs between two draws.
TEST(DosNames, SipHashMatchesTheReferenceAndKeysDiffer) {
  const pc::dosname::HashKey key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  const uint64_t want[] = {0x726FDB47DD0E0E31ull, 0x74F839C593DC67FDull, 0x0D6C8009D9A94F5Aull,
                           0x85676696D7FB7E2Dull};
  std::string msg;
  // The step appends len-1 after the increment, so the message for index len holds bytes 0 to
  // len-1.
  for (int len = 0; len < 4; ++len, msg += static_cast<char>(len - 1))
    EXPECT_EQ(pc::dosname::SipHash24(key, msg), want[len]) << len;
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += static_cast<char>(i);
  EXPECT_EQ(pc::dosname::SipHash24(key, fifteen), 0xA129CA6149BE45E5ull);
  const pc::dosname::HashKey a = pc::dosname::RandomHashKey(), b = pc::dosname::RandomHashKey();
  EXPECT_FALSE(a.k0 == b.k0 && a.k1 == b.k1);
}

// A random host name: arbitrary bytes but "/" and NUL, with the shapes that
// need aliases (dots, blanks, case twins) made likely.
std::string RandomName(std::mt19937& rng) {
  static const std::string pool = "aAbB. ~_-xyXY0123456789";
  std::string name;
  const int len = 1 + static_cast<int>(rng() % 14);
  for (int i = 0; i < len; ++i) {
    const bool any = rng() % 4 == 0;
    // One character in four is any byte from 1 to 255, so NUL never appears; '/' is replaced as it
    // separates host path components.
    char c = any ? static_cast<char>(1 + rng() % 255) : pool[rng() % pool.size()];
    if (c == '/') c = '_';
    name += c;
  }
  return name == "." || name == ".." ? name + "x" : name;
}

TEST(DosNames, RandomNameSetsGetUniqueValidAliasesThatResolveBack) {
  dostest::TempTree tree;
  pc::DosFileSystem dos(tree.Root(), "");
  std::mt19937 rng(12345);
  for (int set = 0; set < 2000; ++set) {
    const std::string dir = "s" + std::to_string(set);
    tree.Dir(dir);
    std::set<std::string> hosts;
    // The set drops repeated draws, so a directory may hold fewer than eight names.
    for (int i = 0; i < 8; ++i) hosts.insert(RandomName(rng));
    for (const std::string& h : hosts) tree.File(dir + "/" + h, h);
    std::set<std::string> seen;
    for (const pc::SearchRec& r : dostest::List(dos, "C:\\" + dir + "\\*.*")) {
      if (r.name == "." || r.name == "..") continue;
      Fcb f;
      // Each listed name must parse and print back unchanged, so it is valid and in canonical
      // form, and be unique in its directory.
      ASSERT_TRUE(pc::dosname::ParseDosName(r.name, f)) << r.name;
      ASSERT_EQ(pc::dosname::FcbToName(f), r.name);
      ASSERT_TRUE(seen.insert(r.name).second) << "duplicate " << r.name;
      const std::string host = dos.HostPathOf("C:\\" + dir + "\\" + r.name);
      ASSERT_FALSE(host.empty()) << r.name;
      // each file holds its own host name: the alias leads back to it
      ASSERT_EQ(dostest::ReadHost(host), host.substr(tree.Path(dir).size() + 1));
    }
    // Every host file appears in the listing exactly once.
    ASSERT_EQ(seen.size(), hosts.size());
  }
}

}  // namespace
