// The extension table, the file rows and their row texts and sort orders.
#include "details/filerows.h"

#include <algorithm>

#include "screenutil/screenutil.h"
#include "ui/kit.h"

namespace details {

namespace {

constexpr uint8_t kSkippedLabel = pc::attr::VolumeId | pc::attr::Archive;  // 28h
constexpr size_t kCountWidth = 3;
constexpr size_t kCountMost = 6;  // a count wider than this is shown in units
constexpr size_t kBytesRoom = kExtRowWidth - 4 - 1 - 1;  // count and bytes share 14
constexpr size_t kSizeWidth = 11;
constexpr size_t kSizeRoom = kFileRowWidth - kFileNameWidth;  // 17
constexpr size_t kNameKey = 12;
constexpr uint16_t kInvalidEnvironment = 10;
constexpr int kCumDigits = 18;  // the widest figure whose centred text ends by column 80

}  // namespace

bool SkippedEntry(const pc::SearchRec& rec) {
  return rec.name == "." || rec.name == ".." || rec.attr == kSkippedLabel;
}

std::string ExtensionOf(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return kNoExtension;
  return su::LeftFilled(name.substr(dot), 4);
}

void ClearExtensionTable(ExtTable& t) {
  for (auto& row : t.rows) row = ExtEntry{};
  t.RowOf.clear();
  t.ExtensionCount = 0;
}

bool CollectExtension(ExtTable& t, const pc::SearchRec& rec, int32_t bound) {
  if (SkippedEntry(rec)) return true;
  const std::string ext = ExtensionOf(rec.name);
  auto found = t.RowOf.find(ext);
  if (found != t.RowOf.end() && t.rows[found->second].ExtText != ext) {
    // The rows were sorted since: find every row again.
    t.RowOf.clear();
    for (int32_t i = 1; i <= t.ExtensionCount; ++i) t.RowOf[t.rows[i].ExtText] = i;
    found = t.RowOf.find(ext);
  }
  if (found != t.RowOf.end()) {
    ++t.rows[found->second].ExtFiles;
    t.rows[found->second].ExtBytes += rec.size;
    return true;
  }
  if (t.ExtensionCount >= bound) return false;
  survey::Slot(t.rows, ++t.ExtensionCount) = ExtEntry{ext, 1, rec.size};
  t.RowOf.emplace(ext, t.ExtensionCount);
  return true;
}

void SortExtTable(ExtTable& t, SortBy by) {
  const std::span<ExtEntry> rows(t.rows.data() + 1, static_cast<size_t>(t.ExtensionCount));
  if (by == SortBy::Count) {
    pc::KitSortArray(rows,
                     [](const ExtEntry& a, const ExtEntry& b) { return a.ExtFiles > b.ExtFiles; });
  } else if (by == SortBy::Size) {
    pc::KitSortArray(rows,
                     [](const ExtEntry& a, const ExtEntry& b) { return a.ExtBytes > b.ExtBytes; });
  } else {
    pc::KitSortArray(rows,
                     [](const ExtEntry& a, const ExtEntry& b) { return a.ExtText < b.ExtText; });
  }
}

std::string ExtensionRow(const ExtEntry& e) {
  const std::string count =
      su::RightAligned(su::FitNumber(e.ExtFiles, kCountMost, true), kCountWidth);
  const size_t room = kBytesRoom - count.size();
  const std::string bytes =
      su::RightAligned(su::FitNumber(e.ExtBytes, static_cast<int>(room), true), room);
  return su::LeftFilled(e.ExtText + " " + count + " " + bytes, kExtRowWidth);
}

std::string FileRowText(std::string_view name, int64_t size) {
  const std::string sizeText =
      su::RightAligned(su::FitNumber(size, static_cast<int>(kSizeRoom), true), kSizeWidth);
  return su::LeftFilled(su::LeftFilled(name, kFileNameWidth) + sizeText, kFileRowWidth);
}

std::string FileRowText(const FileEntry& e) { return FileRowText(e.Name, e.Size); }

std::string FileRowText(const FileRows& f, const FileEntry& e) {
  if (e.LongLength == 0) return FileRowText(e);
  return FileRowText(su::FittedName(ShownFileName(f, e), kFileNameWidth - 1), e.Size);
}

void ClearFileRows(FileRows& f, bool longNames) {
  f.FileRowCount = 0;
  f.LongNames = longNames;
  f.longNames.clear();
}

std::string_view LongNameOf(const FileRows& f, const FileEntry& e) {
  return std::string_view(f.longNames).substr(e.LongAt, e.LongLength);
}

std::string ShownFileName(const FileRows& f, const FileEntry& e) {
  return e.LongLength == 0 ? e.Name : su::ShownHostName(LongNameOf(f, e));
}

bool CollectFileRow(FileRows& f, const pc::SearchRec& rec, int32_t bound) {
  if (SkippedEntry(rec)) return true;
  if (f.FileRowCount >= bound) return false;
  FileEntry& e = survey::Slot(f.rows, ++f.FileRowCount) = FileEntry{rec.name, rec.size, rec.attr};
  const std::string& host = rec.hostName;
  if (f.LongNames && !host.empty() && host != rec.name && host.size() <= 0xFF &&
      f.longNames.size() <= UINT32_MAX - host.size()) {
    e.LongAt = static_cast<uint32_t>(f.longNames.size());
    e.LongLength = static_cast<uint8_t>(host.size());
    f.longNames += host;
  }
  return true;
}

namespace {

// Names in the order of their rows: the first 12 characters, a short name
// padded with blanks, compared as unsigned bytes.
bool NameBefore(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < kNameKey; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb;
  }
  return false;
}

// Long names in the files window's order: folded to lower case in ASCII,
// then as they are.
bool LongNameBefore(std::string_view a, std::string_view b) {
  const auto folded = [](char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]);
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

void SortFileTable(FileRows& f, SortBy by) {
  const std::span<FileEntry> rows(f.rows.data() + 1, static_cast<size_t>(f.FileRowCount));
  if (by == SortBy::Size) {
    pc::KitSortArray(rows, [](const FileEntry& a, const FileEntry& b) { return a.Size < b.Size; });
  } else if (f.LongNames) {
    pc::KitSortArray(rows, [&f](const FileEntry& a, const FileEntry& b) {
      const std::string_view la = a.LongLength ? LongNameOf(f, a) : a.Name;
      const std::string_view lb = b.LongLength ? LongNameOf(f, b) : b.Name;
      return LongNameBefore(la, lb);
    });
  } else {
    pc::KitSortArray(rows,
                     [](const FileEntry& a, const FileEntry& b) { return NameBefore(a.Name, b.Name); });
  }
}

// In tree order a directory's subtree is the run of rows after it whose
// parents stand at or after it: the first row below it held by an earlier
// row belongs to an ancestor's later subdirectory.  The levels cannot tell
// this, as they stop growing at 8.
int64_t SubtreeBytes(const survey::DirTable& table, int32_t d) {
  if (d < 1 || d > table.Count) return 0;
  int64_t total = table.rows[d].Bytes;
  for (int32_t i = d + 1; i <= table.Count && table.rows[i].Parent >= d; ++i)
    total = survey::SaturatingAdd(total, table.rows[i].Bytes);
  return total;
}

std::string CumulativeSizeText(int64_t bytes) {
  return " CUM. SIZE = " + su::FitNumber(bytes, kCumDigits, true) + " ";
}

std::string DosErrorText(uint16_t code) {
  switch (code) {
    case pc::doserr::Ok:
    case pc::doserr::NoMoreFiles: return {};
    case pc::doserr::FileNotFound: return "file not found";
    case pc::doserr::PathNotFound: return "path not found";
    case pc::doserr::AccessDenied: return "access denied";
    case pc::doserr::InvalidHandle: return "invalid handle";
    case pc::doserr::NotEnoughMemory: return "not enough memory";
    case kInvalidEnvironment: return "invalid environment";
    case pc::doserr::BadFormat: return "invalid format";
    default: return "error #" + std::to_string(code);
  }
}

std::string ShortenedPath(std::string_view path, size_t width) {
  if (path.size() <= width) return std::string(path);
  const std::string_view dots = "...";
  if (width <= dots.size()) return std::string(dots.substr(0, width));
  const size_t room = width - dots.size();
  const std::string_view tail = path.substr(path.size() - room);
  const size_t cut = tail.find('\\');
  // Start at a separator so that no component is shown cut; a name longer
  // than the room is shown by its end.
  return std::string(dots) + std::string(cut == std::string_view::npos ? tail : tail.substr(cut));
}

}  // namespace details
