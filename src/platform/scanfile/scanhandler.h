// The events of the JSON reader turned into a scan tree: the file's
// outline (version, metadata, root directory), each entry's object with its
// fields checked, and what is wrong with a file that is no scan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scanfile/scaninput.h"
#include "platform/scanfile/scantree.h"

namespace scanfile {

// One scalar value of the file as the handler sees it.
struct ScanValue {
  enum class Kind { Null, Bool, Integer, BadNumber, String };
  ScanValue() = default;
  ScanValue(Kind k) : kind(k) {}  // NOLINT: a kind stands for its value
  Kind kind = Kind::Null;
  bool flag = false;
  uint64_t number = 0;   // an integer from 0 to 2^63-1
  std::string_view text;
};

// The fields the reader knows, metadata and entry fields alike.
enum class Field : uint8_t {
  Other, Name, Asize, Dsize, Ino, Dev, Nlink, Hlnkc, Notreg, ReadError, Excluded,
  Progname, Progver, Timestamp, Total, Free
};

// The field's name as the file spells it.
std::string_view FieldName(Field f);

class ScanHandler {
 public:
  explicit ScanHandler(ScanInput& in, ScanTree& tree) : in_(in), tree_(tree) {}

  // The reader's events; false stops it, message_ then says why.
  bool Null() { return Value({}); }
  bool Bool(bool b);
  bool Int(int i) { return Signed(i); }
  bool Uint(unsigned u) { return Unsigned(u); }
  bool Int64(int64_t i) { return Signed(i); }
  bool Uint64(uint64_t u) { return Unsigned(u); }
  bool Double(double) { return Value({ScanValue::Kind::BadNumber}); }
  bool RawNumber(const char*, size_t, bool) { return Value({ScanValue::Kind::BadNumber}); }
  bool String(const char* s, size_t length, bool);
  bool Key(const char* s, size_t length, bool);
  bool StartObject();
  bool EndObject(size_t);
  bool StartArray();
  bool EndArray(size_t);

  // After a reading that stopped: false when a directory read before the
  // stop held a duplicate, which is then the message.
  bool Settle();
  // True when the whole scan was read.
  bool Complete() const { return stage_ == Stage::Done; }
  const std::string& Message() const { return message_; }
  uint64_t ErrorAt() const { return errorAt_; }

 private:
  enum class Stage { Start, Major, Minor, Meta, Root, Items, AfterRoot, Done };

  bool Signed(int64_t i);
  bool Unsigned(uint64_t u);
  bool Value(const ScanValue& v);
  bool Fail(std::string message, uint64_t at);
  bool Duplicate();
  bool Fail(std::string message) { return Fail(std::move(message), in_.Tell()); }
  bool Outline(const ScanValue& v);
  bool Container(bool array);
  bool SkipField();
  bool MetaField(const ScanValue& v);
  bool InfoField(const ScanValue& v);
  bool Number(const ScanValue& v, uint64_t& out);
  bool Flag(const ScanValue& v, uint16_t bit);
  bool ExcludedField(const ScanValue& v);
  bool BeginEntry(bool directory);
  bool EndEntry();
  bool CheckName();

  ScanInput& in_;
  ScanTree& tree_;
  TreeBuilder builder_;
  Stage stage_ = Stage::Start;
  bool inMeta_ = false, infoIsDirectory_ = false;
  bool expectInfo_ = false;  // a directory's array was opened: its object comes first
  bool haveKey_ = false, haveName_ = false;
  Field key_ = Field::Other;
  std::string name_;
  int skip_ = 0;  // depth inside a value that is skipped
  EntryInfo info_;
  ScanMeta meta_;
  uint64_t entryAt_ = 0;
  std::string message_;
  uint64_t errorAt_ = 0;
};

}  // namespace scanfile
