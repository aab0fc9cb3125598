// Matching two scans directory by directory, and the change report.
#include "platform/scanfile/scancompare.h"

#include <algorithm>

#include "platform/core/account.h"

namespace scanfile {

namespace {

using Index = ScanTree::Index;
constexpr Index kNone = ScanTree::kNone;

// One directory of each scan at the same relative path; kNone on the side that lacks it.
struct Pair {
  Index older = kNone, newer = kNone;
  std::string path;
};

// The root's path is empty, so its children's paths are their bare names.
std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "/" + std::string(name);
}

// The subdirectories of the two directories matched by name (both lists
// are sorted); an entry that is a directory on one side only is new or gone.
void Below(const ScanTree& older, const ScanTree& newer, const Pair& p, std::vector<Pair>& out) {
  const auto dirs = [](const ScanTree& t, Index d) {
    std::vector<Index> v;
    // A side with no directory gives no subdirectories, so a whole new or vanished subtree is
    // paired against kNone all the way down.
    if (d == kNone) return v;
    for (Index i = t.At(d).firstChild; i < t.At(d).firstChild + t.At(d).children; ++i)
      if (t.IsDirectory(i)) v.push_back(i);
    return v;
  };
  const std::vector<Index> a = dirs(older, p.older), b = dirs(newer, p.newer);
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // A merge of two name-sorted lists, where a used-up list defers to the other: older [x, z] and
    // newer [y, z] give x as gone, y as new and z as matched.
    const int order = i == a.size()   ? 1
                      : j == b.size() ? -1
                                      : older.Name(a[i]).compare(newer.Name(b[j]));
    if (order < 0) {
      out.push_back({a[i], kNone, Join(p.path, older.Name(a[i]))}), ++i;
    } else if (order > 0) {
      out.push_back({kNone, b[j], Join(p.path, newer.Name(b[j]))}), ++j;
    } else {
      out.push_back({a[i], b[j], Join(p.path, older.Name(a[i]))}), ++i, ++j;
    }
  }
}

}  // namespace

OwnCounts OwnCountsOf(const ScanTree& tree, Index dir) {
  OwnCounts c;
  const auto& d = tree.At(dir);
  for (Index i = d.firstChild; i < d.firstChild + d.children; ++i) {
    if (tree.IsDirectory(i)) continue;
    const uint64_t size = tree.At(i).asize;
    // Only non-directory children count; a byte sum that would wrap stays at UINT64_MAX.
    c.bytes = c.bytes + size < c.bytes ? UINT64_MAX : c.bytes + size;
    ++c.files;
  }
  return c;
}

std::vector<ChangeRow> CompareScans(const ScanTree& older, const ScanTree& newer) {
  std::vector<ChangeRow> rows;
  // Depth-first, with an explicit stack; the root row's empty path is reported as ".".
  std::vector<Pair> todo{{older.Root(), newer.Root(), ""}};
  while (!todo.empty()) {
    Pair p = std::move(todo.back());
    todo.pop_back();
    ChangeRow row;
    if (p.older != kNone) row.before = OwnCountsOf(older, p.older);
    if (p.newer != kNone) row.after = OwnCountsOf(newer, p.newer);
    row.kind = p.older == kNone   ? ChangeRow::Kind::New
               : p.newer == kNone ? ChangeRow::Kind::Vanished
                                  : ChangeRow::Kind::Changed;
    // Subdirectories are queued whether or not this row is kept, so an unchanged directory still
    // has its subtree compared.
    Below(older, newer, p, todo);
    // A matched directory is reported only when its own files or bytes differ; new and vanished
    // ones always are.
    if (row.kind != ChangeRow::Kind::Changed || row.before.bytes != row.after.bytes ||
        row.before.files != row.after.files) {
      row.path = std::move(p.path);
      rows.push_back(std::move(row));
    }
  }
  SortChanges(rows, ChangeOrder::Bytes);
  return rows;
}

void SortChanges(std::vector<ChangeRow>& rows, ChangeOrder order) {
  const auto byPath = [](const ChangeRow& a, const ChangeRow& b) { return a.path < b.path; };
  if (order == ChangeOrder::Name) {
    std::sort(rows.begin(), rows.end(), byPath);
    return;
  }
  const bool bytes = order == ChangeOrder::Bytes;
  std::sort(rows.begin(), rows.end(), [&](const ChangeRow& a, const ChangeRow& b) {
    const uint64_t x = bytes ? a.BytesChange() : a.FilesChange();
    const uint64_t y = bytes ? b.BytesChange() : b.FilesChange();
    // The largest change by the chosen measure comes first, and equal changes are ordered by path
    // so that the result does not depend on the sort.
    return x != y ? x > y : byPath(a, b);
  });
}

std::string Grouped(uint64_t n) {
  std::string digits = std::to_string(n);
  // Commas are placed from the right: 1234567 becomes 1234,567 and then 1,234,567.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string SignedGrouped(bool grew, uint64_t size) {
  const std::string digits = Grouped(size);
  // A zero change takes no sign.
  if (size == 0) return digits;
  return (grew ? "+" : "-") + digits;
}

std::string ChangeReport(const std::vector<ChangeRow>& rows) {
  std::string out;
  for (const ChangeRow& r : rows) {
    // One tab-separated line for each row: byte change, file change, path, then new or vanished
    // when it applies.
    out += SignedGrouped(r.BytesGrew(), r.BytesChange()) + "\t" +
           SignedGrouped(r.FilesGrew(), r.FilesChange()) + "\t" +
           (r.path.empty() ? std::string(".") : pc::ShownHostText(r.path));
    if (r.kind == ChangeRow::Kind::New) out += "\tnew";
    if (r.kind == ChangeRow::Kind::Vanished) out += "\tvanished";
    out += "\n";
  }
  return out;
}

}  // namespace scanfile
