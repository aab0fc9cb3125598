// Children put in order by name, eight bytes at a time.
#include "platform/scanfile/namesort.h"

#include <algorithm>
#include <string_view>

namespace scanfile {

namespace {

std::string_view NameOf(const Child& c) { return std::string_view(c.name, c.entry.nameLength); }

// Eight bytes of a name from depth on as a number that orders as the bytes
// do (a name holds no NUL, so one that ends is padded with the least byte).
uint64_t KeyAt(std::string_view name, size_t depth) {
  uint64_t key = 0;
  for (size_t i = depth; i < depth + 8; ++i)
    key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return key;
}

// Sorts keyed entries by key: a short run by comparing, a long one by
// radix, a byte at a time from the least, passing over the bytes in which
// all the keys agree.
template <typename Keyed>
void SortByKey(Keyed* first, Keyed* last, std::vector<Keyed>& spare) {
  const size_t n = static_cast<size_t>(last - first);
  if (n < 64) {
    std::sort(first, last, [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    return;
  }
  uint64_t differ = 0;
  for (Keyed* k = first; k < last; ++k) differ |= k->key ^ first->key;
  spare.resize(n);
  Keyed *from = first, *to = spare.data();
  for (unsigned shift = 0; shift < 64; shift += 8) {
    if (((differ >> shift) & 0xFF) == 0) continue;
    size_t count[257] = {};
    for (size_t i = 0; i < n; ++i) ++count[((from[i].key >> shift) & 0xFF) + 1];
    for (size_t b = 1; b < 257; ++b) count[b] += count[b - 1];
    for (size_t i = 0; i < n; ++i) to[count[(from[i].key >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + n, first);
}

}  // namespace

// Writers that list sorted cost no sorting; the others are sorted eight
// bytes at a time: on the names' first eight, then each run that agrees
// on those on the eight after what the run's names share, so that names
// with a long start in common are never compared whole.
bool NameSort::Sort(const std::vector<Child>& children, std::vector<uint32_t>& order) {
  children_ = &children;
  keyed_.clear();
  bool sorted = true;
  for (size_t i = 0; i < children.size(); ++i) {
    keyed_.push_back({KeyAt(NameOf(children[i]), 0), static_cast<uint32_t>(i)});
    if (!sorted || i == 0) continue;
    const uint64_t before = keyed_[i - 1].key, key = keyed_[i].key;
    sorted = before < key || (before == key && NameOf(children[i - 1]) < NameOf(children[i]));
  }
  runs_.clear();
  if (!sorted) runs_.push_back({0, keyed_.size(), 0});
  while (!runs_.empty()) {
    const Run run = runs_.back();
    runs_.pop_back();
    if (!SortRun(run)) return false;
  }
  order.resize(keyed_.size());
  for (size_t i = 0; i < keyed_.size(); ++i) order[i] = keyed_[i].at;
  return true;
}

// Sorts one run on its keys; each stretch of one key is keyed again after
// what its names share and left for later, unless its names have ended,
// which makes them one name.
bool NameSort::SortRun(const Run& run) {
  SortByKey(keyed_.data() + run.begin, keyed_.data() + run.end, spare_);
  for (size_t i = run.begin, j; i < run.end; i = j) {
    for (j = i + 1; j < run.end && keyed_[j].key == keyed_[i].key;) ++j;
    if (j - i == 1) continue;
    if ((keyed_[i].key & 0xFF) == 0) return Duplicate(i, j);
    const size_t depth = Shared(i, j, run.depth + 8);
    for (size_t k = i; k < j; ++k) keyed_[k].key = KeyAt(NameOf((*children_)[keyed_[k].at]), depth);
    runs_.push_back({i, j, depth});
  }
  return true;
}

// How many bytes the names of keyed_[i, j) share, knowing they share the
// first depth.
size_t NameSort::Shared(size_t i, size_t j, size_t depth) const {
  const std::string_view first = NameOf((*children_)[keyed_[i].at]);
  size_t shared = first.size();
  for (size_t k = i + 1; k < j && shared > depth; ++k) {
    const std::string_view name = NameOf((*children_)[keyed_[k].at]);
    const size_t end = std::min(shared, name.size());
    size_t at = depth;
    while (at < end && name[at] == first[at]) ++at;
    shared = at;
  }
  return std::max(shared, depth);
}

// Tells the name that keyed_[i, j) share and where its second entry came
// from.
bool NameSort::Duplicate(size_t i, size_t j) {
  std::vector<uint64_t> at;
  for (size_t k = i; k < j; ++k) at.push_back((*children_)[keyed_[k].at].at);
  std::sort(at.begin(), at.end());
  duplicate = std::string(NameOf((*children_)[keyed_[i].at]));
  duplicateAt = at[1];
  return false;
}

}  // namespace scanfile
