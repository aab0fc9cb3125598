// Children put in order by name: the bytes as unsigned numbers, names that
// share long beginnings or are beginnings of others, and two of one name.
#include "platform/scanfile/namesort.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using scanfile::Child;
using scanfile::NameSort;

// Each Child's name points into the caller's strings, so the names must outlive the children. The
// length comes from size(), so names are not cut at any byte. Giving entry i the position 100 + i
// lets a test predict duplicateAt: index 2 gives 102.
std::vector<Child> ChildrenOf(const std::vector<std::string>& names) {
  std::vector<Child> out;
  for (size_t i = 0; i < names.size(); ++i) {
    Child c;
    c.name = names[i].data();
    c.entry.nameLength = static_cast<uint32_t>(names[i].size());
    c.at = 100 + i;
    out.push_back(c);
  }
  return out;
}

// The reference order compares the bytes as unsigned numbers, so "\xFF" and "\x80" sort after "a"
// and "\x7F". A plain char comparison may be signed and would put them first.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                          return static_cast<unsigned char>(x) <
                                                 static_cast<unsigned char>(y);
                                        });
  });
  return names;
}

// Many names of a few shapes, numbered as a scan's files often are, so
// that runs agree on their first 8, 16 and 24 bytes.
std::vector<std::string> Shapes(size_t count) {
  // Name i joins shape i % 7 with (i * 7919) % 100003. For i = 8 that is "a" and 63352. The shapes
  // include control bytes, bytes at or above 0x80, and one name that begins others ("a").
  const std::string shapes[] = {"MiXeD CaSe File ", "Quarterly Report of the Year ", "a",
                                "\xC3\xA9t\xC3\xA9 ", "README", "\x01", "\xFF\xFE"};
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i)
    names.push_back(shapes[i % std::size(shapes)] + std::to_string((i * 7919) % 100003));
  return names;
}

TEST(NameSort, OrdersAsTheBytesDo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"only"},
      {"b", "a"},
      {"abcdefgh", "abcdefg", "abcdefghi", "abcdefgh\x01", "abcdefgh\xFF"},
      {"\xFF", "\x7F", "\x80", "A", "a"},
      {"same start same start 2", "same start same start 10", "same start same start 1"},
      Shapes(5000),  // long enough for the radix sort
      Sorted(Shapes(3000)),
  };
  for (const auto& names : cases) {
    const std::vector<Child> children = ChildrenOf(names);
    std::vector<uint32_t> order;
    NameSort sort;
    // Sort returns false when two names are equal. Printing duplicate on failure shows which name
    // it saw twice.
    ASSERT_TRUE(sort.Sort(children, order)) << names.size() << " names: " << sort.duplicate;
    std::vector<std::string> got;
    // order holds indices into names, not into a sorted copy, so mapping them back must reproduce
    // the byte order.
    for (uint32_t i : order) got.push_back(names[i]);
    EXPECT_EQ(got, Sorted(names)) << names.size() << " names";
  }
}

TEST(NameSort, TwoOfOneNameTellTheNameAndItsSecondEntry) {
  struct Case {
    std::vector<std::string> names;
    std::string duplicate;
    uint64_t at;
  };
  std::vector<std::string> many = Shapes(4000);
  // The copy of many[1200] lands at index 2500 and the original stays at 1200. The second entry is
  // therefore at 100 + 2500 = 2600.
  many.insert(many.begin() + 2500, many[1200]);
  const std::vector<Case> cases = {
      {{"z", "a", "z"}, "z", 102},
      {{"a long name of many bytes", "x", "a long name of many bytes"}, "a long name of many bytes", 102},
      {{"abcdefgh", "q", "abcdefgh", "abcdefgh"}, "abcdefgh", 102},
      {many, many[1200], 2600},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> order;
    NameSort sort;
    // The vector from ChildrenOf lives until the end of this full expression, and c.names outlives
    // it, so the name pointers stay valid during Sort.
    EXPECT_FALSE(sort.Sort(ChildrenOf(c.names), order));
    EXPECT_EQ(sort.duplicate, c.duplicate);
    // With three "abcdefgh", the expected position is 102, from index 2. The third copy is never
    // reported.
    EXPECT_EQ(sort.duplicateAt, c.at) << c.duplicate;
  }
}

}  // namespace
