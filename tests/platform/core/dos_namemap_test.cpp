// The name map's short-key table: found as put, whether it holds a few
// keys (searched one by one) or enough to need its slots.  A map frozen to
// bytes and thawed holds what it held; the store of frozen maps keeps each
// directory's bytes apart.
#include "platform/core/dos_namemap.h"

#include <gtest/gtest.h>

#include "platform/core/dos_frozenmaps.h"

namespace {

using Table = pc::ShortKeyTable<11, uint32_t>;

Table::Key KeyOf(int n) {
  Table::Key key;
  key.fill(' ');
  const std::string text = "NAME" + std::to_string(n);
  std::copy(text.begin(), text.end(), key.begin());
  return key;
}

TEST(ShortKeyTable, KeysFoundAsPutAcrossItsGrowth) {
  Table table;
  EXPECT_EQ(table.Find(KeyOf(0)), nullptr);
  for (int n = 1; n <= 40; ++n) {
    table.Get(KeyOf(n), 0) = static_cast<uint32_t>(n * 10);
    EXPECT_EQ(table.Get(KeyOf(n), 7), static_cast<uint32_t>(n * 10)) << "a key held keeps its value";
    ASSERT_EQ(table.Size(), static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
      const uint32_t* v = table.Find(KeyOf(k));
      ASSERT_NE(v, nullptr) << k << " of " << n;
      EXPECT_EQ(*v, static_cast<uint32_t>(k * 10));
    }
    EXPECT_EQ(table.Find(KeyOf(n + 1)), nullptr) << n;
  }
  table.Trim();
  EXPECT_EQ(*table.Find(KeyOf(9)), 90u);
}

// A map holding own 8.3 names (with case and the .EXE rule), aliases of
// two kinds and a digest: thawed, with its alias holders or after letting
// go of them, it tells every name taken or free and every name held as it
// did, and freezes to the same bytes; bytes cut short are refused.
TEST(NameMapFreezing, ThawedMapHoldsWhatItHeld) {
  using pc::dosname::Fcb;
  namespace dosname = pc::dosname;
  pc::NameMap map;
  const auto fcb = [](const char* text) {
    Fcb f;
    f.fill(' ');
    for (size_t i = 0; text[i] != 0; ++i) f[i] = text[i];
    return f;
  };
  map.GiveNatural(fcb("README  TXT"), "readme.txt", false);
  map.GiveNatural(fcb("TOOL    EXE"), "tool", true);
  for (uint32_t n = 1; n <= 12; ++n) {
    dosname::AliasParts parts;
    Fcb alias;
    ASSERT_TRUE(dosname::AliasName(dosname::MakeStem("Long File Name.txt", false), n, alias));
    ASSERT_TRUE(dosname::SplitAlias(alias, parts));
    ASSERT_TRUE(map.TakeAlias(alias, parts, false, "Long File Name.txt", 1000 + n));
  }
  map.Settle();
  map.SetReplayable(pc::NameDigest{1, 2, 3});
  ASSERT_TRUE(map.CanFreeze());
  pc::NameMap holding;
  ASSERT_TRUE(holding.Thaw(map.Frozen()));
  EXPECT_EQ(holding.Frozen(), map.Frozen());
  EXPECT_EQ(holding.HolderBytes(), map.HolderBytes());
  Fcb alias;
  EXPECT_TRUE(holding.Known("Long File Name.txt", 1005, alias)) << "holders kept";
  EXPECT_EQ(alias, fcb("LONGFI~5TXT"));
  map.Compress();
  const std::string bytes = map.Frozen();
  pc::NameMap thawed;
  ASSERT_TRUE(thawed.Thaw(bytes));
  EXPECT_EQ(thawed.Frozen(), bytes);
  EXPECT_TRUE(thawed.Compact());
  EXPECT_TRUE(thawed.Replayable(pc::NameDigest{1, 2, 3}));
  Fcb out;
  EXPECT_TRUE(thawed.Known("readme.txt", 0, out));
  EXPECT_EQ(out, fcb("README  TXT"));
  EXPECT_FALSE(thawed.Known("README.TXT", 0, out)) << "the case is kept";
  EXPECT_TRUE(thawed.Known("tool", 0, out));
  EXPECT_FALSE(thawed.Known("Long File Name.txt", 1005, out)) << "holders let go of";
  for (const char* name : {"LONGFI~1TXT", "LONGFI~9TXT", "LONGF~12TXT", "README  TXT"})
    EXPECT_TRUE(thawed.Taken(fcb(name))) << name;
  for (const char* name : {"LONGF~13TXT", "LONGFI~1DOC", "OTHER   TXT"})
    EXPECT_FALSE(thawed.Taken(fcb(name))) << name;
  for (size_t cut : {size_t{0}, size_t{1}, bytes.size() - 1})
    EXPECT_FALSE(pc::NameMap().Thaw(std::string_view(bytes).substr(0, cut))) << cut;
}

// Many directories put, some taken back and put again (so that the arena is
// packed anew), one put twice: each gives back its latest bytes once, then
// none.
TEST(NameMapFreezing, StoreKeepsEachDirectoryApart) {
  pc::FrozenMaps store;
  const auto bytesOf = [](uint64_t n, int round) {
    return std::string(100 + n % 300, static_cast<char>('a' + (n + round) % 26));
  };
  constexpr uint64_t kDirs = 20000;
  for (uint64_t n = 0; n < kDirs; ++n) store.Put(n % 7, n, bytesOf(n, 0));
  std::string out;
  for (uint64_t n = 0; n < kDirs; n += 2) {
    ASSERT_TRUE(store.Take(n % 7, n, out));
    EXPECT_EQ(out, bytesOf(n, 0));
    EXPECT_FALSE(store.Take(n % 7, n, out));
    if (n % 4 == 0) store.Put(n % 7, n, bytesOf(n, 1));
  }
  EXPECT_FALSE(store.Take(99, 0, out)) << "another device";
  EXPECT_EQ(store.Count(), kDirs / 2 + kDirs / 4);
  store.Put(1, 1, "first");
  store.Put(1, 1, bytesOf(1, 0));  // in place of the first
  EXPECT_EQ(store.Count(), kDirs / 2 + kDirs / 4);
  for (uint64_t n = 0; n < kDirs; ++n) {
    const bool kept = n % 2 == 1 || n % 4 == 0;
    ASSERT_EQ(store.Take(n % 7, n, out), kept) << n;
    if (kept) {
      EXPECT_EQ(out, bytesOf(n, n % 2 == 1 ? 0 : 1)) << n;
    }
  }
  EXPECT_EQ(store.Count(), 0u);
}

}  // namespace
