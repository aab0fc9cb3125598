// Terminal graphics queries, their replies and the choice of display.
#include "platform/term/termquery.h"

#include <algorithm>
#include <cstdlib>

namespace pc {

namespace {

enum class Match { Reply, NotReply, Unfinished };

// The length of a CSI sequence at the start of s (ESC [ ...), 0 if unfinished.
size_t CsiLength(std::string_view s) {
  for (size_t i = 2; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return i;  // broken off: not a sequence we know
  }
  return 0;
}

constexpr size_t kLongestGraphicsReply = 256;

// A kitty graphics reply at the start of s (ESC _ G ... ESC \\).  Any other
// Esc inside, or a text too long, shows it is none (Alt-_ typed, say).
Match ClassifyGraphicsReply(std::string_view s, size_t& length) {
  if (s.size() < 3) return Match::Unfinished;
  if (s[2] != 'G') return Match::NotReply;
  const size_t esc = s.substr(0, kLongestGraphicsReply).find('\x1b', 3);
  if (esc == std::string_view::npos)
    return s.size() >= kLongestGraphicsReply ? Match::NotReply : Match::Unfinished;
  if (esc + 1 == s.size()) return Match::Unfinished;
  if (s[esc + 1] != '\\') return Match::NotReply;
  length = esc + 2;
  return Match::Reply;
}

// Whether s (starting with ESC) begins with a terminal reply, and how long.
Match Classify(std::string_view s, size_t& length) {
  if (s.size() < 2) return Match::Unfinished;
  if (s[1] == '_') return ClassifyGraphicsReply(s, length);
  if (s[1] != '[') return Match::NotReply;
  length = CsiLength(s);
  if (length == 0) return Match::Unfinished;
  if (length == 2) return Match::NotReply;  // broken off before any byte of its own
  const std::string_view body = s.substr(2, length - 2);
  const char final = body.back();
  if (final == 'c' && body.size() > 1 && body[0] == '?') return Match::Reply;
  if (final == 't' && body.rfind("4;", 0) == 0) return Match::Reply;
  return Match::NotReply;
}

// The numbers of a parameter list "1;2;4".
std::vector<int> Numbers(std::string_view s) {
  std::vector<int> out;
  size_t i = 0;
  while (i <= s.size()) {
    const size_t j = std::min(s.find(';', i), s.size());
    out.push_back(std::atoi(std::string(s.substr(i, j - i)).c_str()));
    i = j + 1;
  }
  return out;
}

}  // namespace

std::string GraphicsQueries(bool multiplexer) {
  std::string out;
  if (!multiplexer) out = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";  // kitty
  return out + "\x1b[14t"  // text area in pixels
               "\x1b[c";   // device attributes
}

bool InsideMultiplexer(const char* tmux, const char* sty, std::string_view type) {
  const auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  return set(tmux) || set(sty) || type.starts_with("screen") || type.starts_with("tmux");
}

std::string ReplyMatcher::Feed(std::string_view bytes) {
  held_.append(bytes);
  std::string keys;
  size_t i = 0;
  while (i < held_.size()) {
    if (held_[i] != '\x1b') {
      keys += held_[i++];
      continue;
    }
    size_t length = 0;
    const Match m = Classify(std::string_view(held_).substr(i), length);
    if (m == Match::Unfinished) break;
    if (m == Match::NotReply) {
      keys += held_[i++];
      continue;
    }
    const std::string reply = held_.substr(i, length);
    if (reply.size() > 2 && reply[1] == '[' && reply.back() == 'c') sawAttributes_ = true;
    replies_.push_back(reply);
    i += length;
  }
  held_.erase(0, i);
  return keys;
}

std::string ReplyMatcher::Flush() {
  std::string out;
  out.swap(held_);
  return out;
}

namespace {

// Whether held bytes begin the way only a reply does: no key sends these.
bool StartsLikeAReply(std::string_view held) {
  for (std::string_view start : {"\x1b_G", "\x1b[?", "\x1b[4;"})
    if (held.starts_with(start)) return true;
  return false;
}

}  // namespace

std::string ReplyMatcher::ReleaseKeys() { return HoldsKeys() ? Flush() : std::string(); }

bool ReplyMatcher::HoldsKeys() const { return !held_.empty() && !StartsLikeAReply(held_); }

GraphicsChoice ChooseGraphics(const std::vector<std::string>& replies) {
  GraphicsChoice choice;
  bool sixel = false, kitty = false;
  for (const std::string& r : replies) {
    if (r.size() < 3) continue;
    if (r[1] == '[' && r.back() == 'c') {
      for (int n : Numbers(std::string_view(r).substr(3, r.size() - 4))) sixel |= n == 4;
    } else if (r[1] == '[' && r.back() == 't') {
      const std::vector<int> n = Numbers(std::string_view(r).substr(2, r.size() - 3));
      if (n.size() == 3 && n[1] > 0 && n[2] > 0) {
        choice.pixelHeight = n[1];
        choice.pixelWidth = n[2];
      }
    } else if (r[1] == '_' && r.compare(2, 1, "G") == 0) {
      kitty |= r.find("i=31") != std::string::npos && r.find(";OK") != std::string::npos;
    }
  }
  if (sixel) choice.protocol = GraphicsProtocol::Sixel;
  else if (kitty) choice.protocol = GraphicsProtocol::Kitty;
  return choice;
}

}  // namespace pc
