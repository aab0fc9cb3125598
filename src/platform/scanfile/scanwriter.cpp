// The JSON of a scan file, written entry by entry.
#include "platform/scanfile/scanwriter.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace scanfile {

void ScanOutput::Put(std::string_view bytes) {
  // Flushes before the buffer would grow past kBlock; a piece longer than kBlock is still appended
  // whole.
  if (buffer_.size() + bytes.size() > kBlock) Flush();
  buffer_.append(bytes);
}

void ScanOutput::Number(uint64_t n) {
  // 24 bytes hold the 20 digits of the largest uint64_t.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  Put(std::string_view(digits, static_cast<size_t>(end - digits)));
}

bool ScanOutput::Flush() {
  size_t done = 0;
  // A partial write resumes where it stopped, and EINTR retries; a zero write counts as EIO. Once
  // error_ is set it stays set, so later flushes write nothing and only drop the buffer.
  while (error_ == 0 && done < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) error_ = errno;
    else if (n == 0) error_ = EIO;
  }
  buffer_.clear();
  return error_ == 0;
}

// The name's bytes as they are: only '"', '\' and control bytes escaped.
void JsonScanWriter::Name(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_.Put('"');
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_.Put('\\');
      out_.Put(c);
    } else if (u < 0x20 || u == 0x7F) {
      out_.Put("\\u00");
      out_.Put(kHex[u >> 4]);
      out_.Put(kHex[u & 15]);
    } else {
      out_.Put(c);
    }
  }
  out_.Put('"');
}

void JsonScanWriter::Field(const char* key, uint64_t value) {
  out_.Put(",\"");
  out_.Put(key);
  out_.Put("\":");
  out_.Number(value);
}

void JsonScanWriter::Object(const EntryInfo& info, bool directory) {
  out_.Put("{\"name\":");
  Name(info.name);
  // Zero sizes are left out.
  if (info.asize != 0) Field("asize", info.asize);
  if (info.dsize != 0) Field("dsize", info.dsize);
  // devices_.back() is the enclosing directory's device, pushed after its own object was written.
  // So the root always writes dev, a subdirectory on the same device never does, and one on
  // another device does.
  if (directory && (devices_.empty() || devices_.back() != info.dev)) Field("dev", info.dev);
  if (!directory && (info.flags & flag::HardLink)) {
    Field("ino", info.ino);
    out_.Put(",\"hlnkc\":true");
    Field("nlink", info.nlink);
  }
  if (info.flags & flag::NotRegular) out_.Put(",\"notreg\":true");
  if (info.flags & flag::ReadError) out_.Put(",\"read_error\":true");
  if (info.excluded == Excluded::OtherFs) out_.Put(",\"excluded\":\"otherfs\"");
  out_.Put('}');
}

void JsonScanWriter::Begin(const ScanMeta& meta) {
  out_.Put("[1,2,{\"progname\":");
  Name(meta.progname);
  out_.Put(",\"progver\":");
  Name(meta.progver);
  out_.Put(",\"timestamp\":");
  // A negative timestamp is written as 0.
  out_.Number(static_cast<uint64_t>(meta.timestamp < 0 ? 0 : meta.timestamp));
  if (meta.hasTotals) {
    Field("cvsu_total", meta.total);
    Field("cvsu_free", meta.free);
  }
  out_.Put('}');
}

void JsonScanWriter::OpenDirectory(const EntryInfo& info) {
  out_.Put(",\n[");
  Object(info, true);
  // Pushed only after Object, so the comparison there saw the parent's device. CloseDirectory pops
  // it, so the two calls must pair.
  devices_.push_back(info.dev);
}

void JsonScanWriter::File(const EntryInfo& info) {
  out_.Put(",\n");
  Object(info, false);
}

void JsonScanWriter::CloseDirectory() {
  out_.Put(']');
  devices_.pop_back();
}

void JsonScanWriter::End() { out_.Put("]\n"); }

}  // namespace scanfile
