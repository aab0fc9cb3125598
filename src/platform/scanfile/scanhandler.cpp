// The scan file's outline and its entries, checked as they are read.
#include "platform/scanfile/scanhandler.h"

#include <cstring>

#include "platform/core/account.h"
#include "platform/scanfile/scanreader.h"

namespace scanfile {

namespace {

constexpr uint64_t kLargest = INT64_MAX;

constexpr std::string_view kFieldNames[] = {
    "",         "name",     "asize",   "dsize",     "ino",        "dev",      "nlink", "hlnkc",
    "notreg",   "read_error", "excluded", "progname", "progver", "timestamp", "cvsu_total",
    "cvsu_free"};

// Every entry has a name and most a size: those are matched first, and
// the others only against names of their length.
Field FieldOf(std::string_view key) {
  if (key.size() == 4 && std::memcmp(key.data(), "name", 4) == 0) return Field::Name;
  if (key.size() == 5 && std::memcmp(key.data(), "asize", 5) == 0) return Field::Asize;
  for (size_t i = 1; i < std::size(kFieldNames); ++i)
    if (kFieldNames[i].size() == key.size() && kFieldNames[i] == key) return static_cast<Field>(i);
  return Field::Other;
}

}  // namespace

std::string_view FieldName(Field f) { return kFieldNames[static_cast<size_t>(f)]; }

bool ScanHandler::Fail(std::string message, uint64_t at) {
  message_ = std::move(message);
  errorAt_ = at;
  return false;
}

bool ScanHandler::Duplicate() {
  return Fail("two entries named \"" + pc::ShownHostText(builder_.duplicate) +
                  "\" in one directory",
              builder_.duplicateAt);
}

bool ScanHandler::Settle() { return builder_.Settle() || Duplicate(); }

bool ScanHandler::Bool(bool b) {
  ScanValue v{ScanValue::Kind::Bool};
  v.flag = b;
  return Value(v);
}

bool ScanHandler::Signed(int64_t i) {
  if (i < 0) return Value({ScanValue::Kind::BadNumber});
  return Unsigned(static_cast<uint64_t>(i));
}

bool ScanHandler::Unsigned(uint64_t u) {
  ScanValue v{u > kLargest ? ScanValue::Kind::BadNumber : ScanValue::Kind::Integer};
  v.number = u;
  return Value(v);
}

bool ScanHandler::String(const char* s, size_t length, bool) {
  ScanValue v{ScanValue::Kind::String};
  v.text = std::string_view(s, length);
  return Value(v);
}

bool ScanHandler::Key(const char* s, size_t length, bool) {
  if (skip_ > 0) return true;
  key_ = FieldOf(std::string_view(s, length));
  haveKey_ = true;
  return true;
}

// A scalar: part of a skipped value, a field of the object being read, or
// a piece of the file's outline.
bool ScanHandler::Value(const ScanValue& v) {
  if (skip_ > 0) return true;
  if (haveKey_) {
    haveKey_ = false;
    return inMeta_ ? MetaField(v) : InfoField(v);
  }
  return Outline(v);
}

bool ScanHandler::Outline(const ScanValue& v) {
  const bool integer = v.kind == ScanValue::Kind::Integer;
  switch (stage_) {
    case Stage::Start:
      return Fail("not a scan file: it does not begin with \"[\"");
    case Stage::Major:
      if (!integer) return Fail("not a scan file: no version number at the start");
      if (v.number != 1)
        return Fail("major version " + std::to_string(v.number) + " is not 1");
      stage_ = Stage::Minor;
      return true;
    case Stage::Minor:
      if (!integer) return Fail("not a scan file: no minor version number");
      stage_ = Stage::Meta;
      return true;
    case Stage::Meta:
      return Fail("not a scan file: the metadata is not an object");
    case Stage::Root:
      return Fail("the root is not a directory");
    case Stage::Items:
      if (expectInfo_) return Fail("a directory's array does not begin with its object");
      return Fail("an entry that is neither an object nor an array");
    default:
      return true;  // what follows the tree is for later versions
  }
}

// An object or array as a field's value: skipped whole, unless the field
// is one of an entry's, which hold one value each.
bool ScanHandler::SkipField() {
  haveKey_ = false;
  skip_ = 1;
  if (inMeta_ || key_ == Field::Other || key_ > Field::Excluded) return true;
  return Fail("the field \"" + std::string(kFieldNames[static_cast<size_t>(key_)]) +
              "\" holds no single value");
}

// An object or array opening.  A value of a field is skipped whole when
// the field is unknown; a known field wants a scalar.
bool ScanHandler::Container(bool array) {
  if (skip_ > 0) {
    ++skip_;
    return true;
  }
  if (haveKey_) return SkipField();
  switch (stage_) {
    case Stage::Start:
      if (!array) return Fail("not a scan file: it does not begin with \"[\"");
      stage_ = Stage::Major;
      return true;
    case Stage::Major:
    case Stage::Minor:
      return Fail("not a scan file: no version number at the start");
    case Stage::Meta:
      if (array) return Fail("not a scan file: the metadata is not an object");
      inMeta_ = true;
      return true;
    case Stage::Root:
      if (!array) return Fail("the root is not a directory");
      stage_ = Stage::Items;
      expectInfo_ = true;
      return true;
    case Stage::Items:
      if (expectInfo_) {
        if (array) return Fail("a directory's array does not begin with its object");
        return BeginEntry(true);
      }
      if (array) expectInfo_ = true;
      return array || BeginEntry(false);
    default:
      skip_ = 1;
      return true;
  }
}

bool ScanHandler::StartObject() { return Container(false); }
bool ScanHandler::StartArray() { return Container(true); }

bool ScanHandler::EndObject(size_t) {
  if (skip_ > 0) {
    --skip_;
    return true;
  }
  if (inMeta_) {
    inMeta_ = false;
    stage_ = Stage::Root;
    return true;
  }
  return EndEntry();
}

bool ScanHandler::EndArray(size_t) {
  if (skip_ > 0) {
    --skip_;
    return true;
  }
  if (stage_ == Stage::Items) {
    if (expectInfo_) return Fail("a directory's array does not begin with its object");
    if (!builder_.CloseDirectory()) return Duplicate();
    if (builder_.Depth() == 0) {
      tree_ = builder_.Take();
      tree_.meta = std::move(meta_);
      stage_ = Stage::AfterRoot;
    }
    return true;
  }
  if (stage_ == Stage::AfterRoot) {
    stage_ = Stage::Done;
    return true;
  }
  return Fail("not a scan file: it ends before its tree");
}

}  // namespace scanfile
