// The account kept for standard error, and the one copy of it that a signal
// handler can reach: a block published by a single atomic pointer, replaced
// whole (never changed in place) whenever a line is added.
#include "platform/core/account.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

struct Block {
  size_t size;
  char data[1];
};

std::atomic<Block*> published{nullptr};

// Puts a copy of text in the published place; the block it replaces goes.
void Replace(std::string_view text) {
  Block* fresh = nullptr;
  if (!text.empty()) {
    fresh = static_cast<Block*>(std::malloc(sizeof(Block) + text.size()));
    if (fresh == nullptr) return;  // the old account stays: better short than none
    fresh->size = text.size();
    std::memcpy(fresh->data, text.data(), text.size());
  }
  std::free(published.exchange(fresh));
}

void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDERR_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// The length of the valid UTF-8 sequence at text[at], or 0.
size_t Utf8Length(std::string_view text, size_t at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = b(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  if (lead == 0xE0) low = 0xA0;         // no overlong forms
  if (lead == 0xED) high = 0x9F;        // no surrogates
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;        // nothing past U+10FFFF
  if (at + length > text.size() || b(1) < low || b(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return length;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 0x0F];
  }
}

}  // namespace

Account::~Account() {
  if (published_) Replace({});
}

void Account::Add(std::string_view line) {
  if (quiet_) return;
  body_.append(line);
  body_ += '\n';
  Changed();
}

bool Account::AddOnce(std::string_view key, std::string_view line) {
  if (once_.find(key) != once_.end()) return false;
  once_.emplace(key);
  Add(line);
  return true;
}

void Account::SetClosing(std::string_view line) {
  if (quiet_ || !closing_.empty()) return;
  closing_ = std::string(line) + '\n';
  Changed();
}

std::string Account::Text() const { return body_ + closing_; }

void Account::Publish() {
  published_ = true;
  Changed();
}

void Account::Changed() {
  if (published_) Replace(Text());
}

void WriteToStandardError(std::string_view text) { WriteAll(text.data(), text.size()); }

void WritePublishedAccount() {
  const Block* block = published.load();
  if (block != nullptr) WriteAll(block->data, block->size);
}

std::string ShownHostText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto u = static_cast<unsigned char>(text[at]);
    if (u >= 0x20 && u < 0x7F) {
      out += text[at++];
      continue;
    }
    const size_t length = u < 0x80 ? 0 : Utf8Length(text, at);
    const bool c1 = length == 2 && u == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (length == 0 || c1) {
      AppendEscaped(out, text.substr(at, length == 0 ? 1 : length));
      at += length == 0 ? 1 : length;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace pc
