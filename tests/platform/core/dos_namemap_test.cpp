// The name map's short-key table: found as put, whether it holds a few
// keys (searched one by one) or enough to need its slots.
#include "platform/core/dos_namemap.h"

#include <gtest/gtest.h>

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

}  // namespace
