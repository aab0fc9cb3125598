// The fields of a scan file's objects: the metadata and each entry's
// information, with the checks on names and numbers.
#include <cstring>

#include "platform/core/account.h"
#include "platform/scanfile/scanhandler.h"
#include "platform/scanfile/scanreader.h"

namespace scanfile {

// Only the Integer kind passes: Signed and Unsigned have already turned negatives and values above
// INT64_MAX into BadNumber, so out always lies from 0 to 2^63-1. The message names the field
// through FieldName(key_).
bool ScanHandler::Number(const ScanValue& v, uint64_t& out) {
  if (v.kind != ScanValue::Kind::Integer)
    return Fail("\"" + std::string(FieldName(key_)) + "\" is not an integer from 0 to 2^63-1");
  out = v.number;
  return true;
}

// A boolean field sets or clears one bit of info_.flags, so when a key repeats within an object
// the last value wins.
bool ScanHandler::Flag(const ScanValue& v, uint16_t bit) {
  if (v.kind != ScanValue::Kind::Bool)
    return Fail("\"" + std::string(FieldName(key_)) + "\" is not true or false");
  if (v.flag) info_.flags |= bit;
  else info_.flags &= static_cast<uint16_t>(~bit);
  return true;
}

bool ScanHandler::ExcludedField(const ScanValue& v) {
  if (v.kind != ScanValue::Kind::String) return Fail("\"excluded\" is not a string");
  const std::string_view t = v.text;
  using E = scanfile::Excluded;
  // "othfs" is taken as OtherFs just as "otherfs" is, and any other string, such as "permission",
  // becomes Other rather than failing.
  info_.excluded = t == "pattern"                     ? E::Pattern
                   : t == "otherfs" || t == "othfs"   ? E::OtherFs
                   : t == "kernfs"                    ? E::KernelFs
                   : t == "frmlnk"                    ? E::FromLink
                                                      : E::Other;
  return true;
}

// The metadata: who wrote the file and when, and the drive's totals where
// cvsu wrote them; other fields are kept for nobody.
bool ScanHandler::MetaField(const ScanValue& v) {
  uint64_t n = 0;
  // A progname or progver that is not a string is ignored, while timestamp and the totals must be
  // integers.
  const bool text = v.kind == ScanValue::Kind::String;
  switch (key_) {
    case Field::Progname:
      if (text) meta_.progname = v.text;
      return true;
    case Field::Progver:
      if (text) meta_.progver = v.text;
      return true;
    case Field::Timestamp:
      if (!Number(v, n)) return false;
      meta_.timestamp = static_cast<int64_t>(n);
      return true;
    case Field::Total:
    case Field::Free:
      if (!Number(v, n)) return false;
      (key_ == Field::Total ? meta_.total : meta_.free) = n;
      // Either total or free alone sets hasTotals; the other keeps whatever meta_ held.
      meta_.hasTotals = true;
      return true;
    default:
      return true;
  }
}

bool ScanHandler::InfoField(const ScanValue& v) {
  uint64_t n = 0;
  switch (key_) {
    case Field::Name:
      if (v.kind != ScanValue::Kind::String) return Fail("a name that is not a string");
      name_.assign(v.text);
      haveName_ = true;
      // entryAt_ moves to the offset just after the name's value, so CheckName and the builder
      // report a bad or duplicate name at the name rather than at the object's opening.
      entryAt_ = in_.Tell();
      return true;
    case Field::Asize: return Number(v, info_.asize);
    case Field::Dsize: return Number(v, info_.dsize);
    // The HasIno and HasDev flags are set only when the number was accepted.
    case Field::Ino: return Number(v, info_.ino) && (info_.flags |= flag::HasIno);
    case Field::Dev: return Number(v, info_.dev) && (info_.flags |= flag::HasDev);
    case Field::Nlink:
      if (!Number(v, n)) return false;
      // A count above 32 bits is clamped rather than wrapped: 5000000000 becomes 4294967295.
      info_.nlink = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
      info_.flags |= flag::HasNlink;
      return true;
    case Field::Hlnkc: return Flag(v, flag::HardLink);
    case Field::Notreg: return Flag(v, flag::NotRegular);
    case Field::ReadError: return Flag(v, flag::ReadError);
    case Field::Excluded: return ExcludedField(v);
    default: return true;  // mtime, uid, gid, mode and what later versions add
  }
}

// Called when an entry's object opens; directory is true when that object is the first element of
// a directory's array. Resetting info_ keeps fields of the previous entry from carrying over, and
// expectInfo_ is cleared because the awaited object has arrived.
bool ScanHandler::BeginEntry(bool directory) {
  infoIsDirectory_ = directory;
  expectInfo_ = false;
  haveName_ = false;
  name_.clear();
  info_ = EntryInfo();
  entryAt_ = in_.Tell();
  return true;
}

// A name, other than the root's, must name one entry of its directory.
bool ScanHandler::CheckName() {
  if (!haveName_) return Fail("an entry without a name");
  // Depth 0 means no directory is open yet, so this entry is the root; its name may be empty or
  // hold '/', and only a NUL byte is refused.
  const bool root = builder_.Depth() == 0;
  if (root) {
    if (name_.find('\0') == std::string::npos) return true;
    return Fail("the root's name holds a NUL byte", entryAt_);
  }
  if (name_.empty()) return Fail("an empty name", entryAt_);
  if (name_ == "." || name_ == "..") return Fail("the name \"" + name_ + "\"", entryAt_);
  if (name_.size() > kMaxNameLength)
    return Fail("a name longer than " + std::to_string(kMaxNameLength) + " bytes", entryAt_);
  if (name_.find('/') != std::string::npos)
    return Fail("a name holding \"/\": \"" + pc::ShownHostText(name_) + "\"", entryAt_);
  if (name_.find('\0') != std::string::npos)
    return Fail("a name holding a NUL byte: \"" + pc::ShownHostText(name_) + "\"", entryAt_);
  return true;
}

bool ScanHandler::EndEntry() {
  if (!CheckName()) return false;
  info_.name = name_;
  // A mount point left out is a directory with nothing in it, whichever
  // form the writer gave it.
  if (infoIsDirectory_ || info_.excluded == scanfile::Excluded::OtherFs) {
    // A directory stays open in builder_ until its array ends, where EndArray closes it. An
    // excluded other-filesystem entry written as a plain object is opened and closed at once, and
    // a false close is reported as a duplicate name.
    builder_.OpenDirectory(info_, entryAt_);
    if (!infoIsDirectory_) return builder_.CloseDirectory() || Duplicate();
  } else {
    builder_.AddFile(info_, entryAt_);
  }
  return true;
}

}  // namespace scanfile
