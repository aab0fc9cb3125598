// Listings: host names kept in chunks, put in bytewise order, and the
// sorting by hash the name maps use.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/dos_namemap.h"

namespace {

// A directory of two names holds a few hundred bytes, not a whole chunk;
// names of every length up to the largest a chunk holds read back whole, in
// bytewise order, however many chunks they take.
TEST(DosListing, ChunksFitTheNamesAndKeepEveryByte) {
  pc::Listing small;
  size_t room = 0;
  small.Add("f", 1, 0, room);
  small.Add("d", 1, 0, room);
  EXPECT_LE(small.bytes, 1024u);

  std::mt19937 rng(5);
  std::vector<std::string> names;
  for (size_t len : {1u, 7u, 255u, 256u, 257u, 4000u, 65535u, 300u, 65535u, 2u})
    for (int k = 0; k < 3; ++k) {
      std::string name(len, 'a');
      for (char& c : name) c = static_cast<char>('a' + rng() % 26);
      names.push_back(name);
    }
  pc::Listing l;
  room = 0;
  for (const std::string& n : names) l.Add(n.data(), n.size(), 0, room);
  pc::FinishListing(l, pc::dosname::NameHasher{});
  std::sort(names.begin(), names.end());
  ASSERT_EQ(l.items.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(l.Host(i), names[i]) << i;
}

// Sorting by hash puts values in bucket order and then sorts each bucket:
// it must give std::sort's order however the hashes fall, pairs with one
// hash included.
TEST(DosCollisions, SortingByHashGivesTheSortedOrderForAnyHashes) {
  std::mt19937_64 rng(99);
  const std::function<uint64_t(size_t)> shapes[] = {
      [&](size_t) { return rng(); },                    // a keyed hash
      [&](size_t) { return uint64_t{42}; },             // a constant one
      [&](size_t) { return rng() % 7; },                // small values only
      [&](size_t i) { return ~uint64_t{0} - i / 3; },   // high and descending
  };
  for (const auto& shape : shapes) {
    for (size_t n : {0u, 1u, 63u, 64u, 65u, 1000u, 4099u}) {
      std::vector<uint64_t> hashes;
      std::vector<std::pair<uint64_t, uint32_t>> pairs;
      for (size_t i = 0; i < n; ++i) {
        hashes.push_back(shape(i));
        pairs.emplace_back(hashes.back(), static_cast<uint32_t>(rng() % 5));
      }
      auto wantHashes = hashes;
      auto wantPairs = pairs;
      std::sort(wantHashes.begin(), wantHashes.end());
      std::sort(wantPairs.begin(), wantPairs.end());
      pc::SortByHash(hashes);
      pc::SortByHash(pairs);
      EXPECT_EQ(hashes, wantHashes) << n;
      EXPECT_EQ(pairs, wantPairs) << n;
    }
  }
}

}  // namespace
