// Fuzzes the reader of scan files.  Whatever the input, the reader either
// refuses it with a message and an offset inside it, or gives a tree in
// which every directory's children are sorted by name, distinct, found by
// their names, and named as a directory entry can be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/scanfile/scanreader.h"

namespace {

using scanfile::ScanTree;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool GoodName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= scanfile::kMaxNameLength &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void CheckTree(const ScanTree& tree) {
  Check(tree.Root() != ScanTree::kNone && tree.IsDirectory(tree.Root()));
  size_t seen = 1;
  std::vector<ScanTree::Index> dirs{tree.Root()};
  while (!dirs.empty()) {
    const ScanTree::Index dir = dirs.back();
    dirs.pop_back();
    const auto& d = tree.At(dir);
    Check(d.firstChild + static_cast<uint64_t>(d.children) <= tree.Size());
    for (ScanTree::Index i = d.firstChild; i < d.firstChild + d.children; ++i) {
      ++seen;
      Check(GoodName(tree.Name(i)));
      Check(i == d.firstChild || tree.Name(i - 1) < tree.Name(i));
      Check(tree.Find(dir, tree.Name(i)) == i);
      if (tree.IsDirectory(i)) dirs.push_back(i);
    }
  }
  Check(seen == tree.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ScanTree tree;
  const scanfile::ReadResult r = scanfile::ReadScan(input, tree);
  if (r.ok) {
    CheckTree(tree);
  } else {
    Check(!r.message.empty() && r.offset <= size && tree.Root() == ScanTree::kNone);
  }
  return 0;
}
