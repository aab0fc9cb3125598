// Key sequences to BIOS words.  Scan codes are those of a US PC keyboard.
#include "platform/term/keydecoder.h"

#include <array>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/machine.h"

namespace pc {

namespace {

// What the start of the buffer holds.
struct Match {
  enum Kind { Key, Nothing, Incomplete } kind = Nothing;
  size_t length = 0;  // bytes used (Key and Nothing)
  uint16_t word = 0;  // the key (Key only)
};

constexpr size_t kLongestSequence = 32;
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;  // xterm modifier bits (parameter - 1)

Match KeyOf(uint16_t word, size_t length) { return {Match::Key, length, word}; }
Match NothingOf(size_t length) { return {Match::Nothing, length, 0}; }
Match IncompleteMatch() { return {Match::Incomplete, 0, 0}; }

// F1..F10 (n = 1..10), plain or with a modifier, as the BIOS gives them.
uint16_t FunctionKey(int n, int mods) {
  if (n == 11 || n == 12) return static_cast<uint16_t>((0x85 + n - 11) << 8);
  int base = 0x3A;
  if (mods & kCtrl) base = 0x5D;
  else if (mods & kAlt) base = 0x67;
  else if (mods & kShift) base = 0x53;
  return static_cast<uint16_t>((base + n) << 8);
}

// A cursor-block key with the Ctrl words the BIOS has for it.
uint16_t CursorKey(uint16_t plain, int mods) {
  if (!(mods & kCtrl)) return plain;
  switch (plain) {
    case key::Home: return key::CtrlHome;
    case key::End: return key::CtrlEnd;
    case key::PgUp: return key::CtrlPgUp;
    case key::PgDn: return key::CtrlPgDn;
    case key::Up: return 0x8D00;
    case key::Down: return 0x9100;
    case key::Left: return 0x7300;
    case key::Right: return 0x7400;
    default: return plain;
  }
}

// The key of a letter-final sequence (CSI or SS3), 0 when there is none.
uint16_t LetterKey(char final, int mods) {
  switch (final) {
    case 'A': return CursorKey(key::Up, mods);
    case 'B': return CursorKey(key::Down, mods);
    case 'C': return CursorKey(key::Right, mods);
    case 'D': return CursorKey(key::Left, mods);
    case 'H': return CursorKey(key::Home, mods);
    case 'F': return CursorKey(key::End, mods);
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(final - 'P' + 1, mods);
    case 'Z': return key::ShiftTab;
    default: return 0;
  }
}

// The key of "CSI n ~" (xterm, tmux, screen, rxvt, Linux console).
uint16_t TildeKey(int n, int mods) {
  static constexpr std::array<uint16_t, 9> cursor = {0,        key::Home, key::Ins,
                                                     key::Del, key::End,  key::PgUp,
                                                     key::PgDn, key::Home, key::End};
  if (n >= 1 && n <= 8) return CursorKey(cursor[n], mods);
  if (n >= 11 && n <= 15) return FunctionKey(n - 10, mods);
  if (n >= 17 && n <= 21) return FunctionKey(n - 11, mods);
  if (n == 23 || n == 24) return FunctionKey(n - 12, mods);
  return 0;
}

// The numeric parameters of a CSI sequence ("1;5" -> {1, 5}).
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values{0};
  for (char c : text) {
    if (c == ';') values.push_back(0);
    else if (values.back() < 10000) values.back() = values.back() * 10 + (c - '0');
  }
  return values;
}

// The modifier bits of a sequence's second parameter (2 = Shift ...).
int ModifiersOf(const std::vector<int>& params) {
  return params.size() >= 2 && params[1] >= 2 ? params[1] - 1 : 0;
}

// "ESC [ params final": xterm/tmux sequences, rxvt's ^ and $ forms and the
// Linux console's "ESC [ [ A".."ESC [ [ E" (F1..F5).
Match DecodeCsi(std::string_view buf) {
  if (buf.size() >= 3 && buf[2] == '[') {
    if (buf.size() < 4) return IncompleteMatch();
    const char c = buf[3];
    if (c >= 'A' && c <= 'E') return KeyOf(FunctionKey(c - 'A' + 1, 0), 4);
    return NothingOf(4);
  }
  size_t i = 2;
  while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x3F) ++i;
  if (i == buf.size()) return buf.size() > kLongestSequence ? NothingOf(i) : IncompleteMatch();
  const char final = buf[i];
  if (final < 0x40 || final > 0x7E) return NothingOf(i);  // broken off by a control byte
  const std::string_view body = buf.substr(2, i - 2);
  if (body.find_first_not_of("0123456789;") != std::string_view::npos) return NothingOf(i + 1);
  const auto params = Parameters(body);
  uint16_t word = 0;
  if (final == '~') word = TildeKey(params[0], ModifiersOf(params));
  else if (final == '^') word = TildeKey(params[0], kCtrl);
  else if (final == '$') word = TildeKey(params[0], kShift);
  else word = LetterKey(final, ModifiersOf(params));
  return word ? KeyOf(word, i + 1) : NothingOf(i + 1);
}

// "ESC O [modifier] final": application-mode keys and the keypad.
Match DecodeSs3(std::string_view buf) {
  size_t i = 2;
  while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9') ++i;
  if (i == buf.size()) return buf.size() > kLongestSequence ? NothingOf(i) : IncompleteMatch();
  const char final = buf[i];
  if (final < 0x40 || final > 0x7E) return NothingOf(i);
  const int mods = i > 2 && buf[2] >= '2' ? buf[2] - '1' : 0;
  uint16_t word = LetterKey(final, mods);
  if (final == 'M') word = key::Enter;
  static constexpr std::string_view keypad = "*+,-./0123456789";  // ESC O j .. ESC O y
  if (final >= 'j' && final <= 'y') word = key::ForChar(keypad[final - 'j']);
  return word ? KeyOf(word, i + 1) : NothingOf(i + 1);
}

// A control character: the BIOS word of Ctrl plus the key that makes it.
uint16_t ControlKey(uint8_t c) {
  switch (c) {
    case '\r': case '\n': return key::Enter;
    case '\t': return key::Tab;
    case 0x08: case 0x7F: return key::Backspace;
    default: break;
  }
  static constexpr std::string_view base = "@abcdefghijklmnopqrstuvwxyz[\\]6-";
  return static_cast<uint16_t>((key::ForChar(base[c]) & 0xFF00) | c);
}

// Esc and a character at once is how terminals send Alt with the key: the
// BIOS gives the scan code alone (the top row has scan codes of its own).
uint16_t AltKey(char c) {
  static constexpr std::string_view topRow = "1234567890-=";
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (const auto i = topRow.find(lower); i != std::string_view::npos)
    return static_cast<uint16_t>((0x78 + i) << 8);
  return static_cast<uint16_t>(key::ForChar(lower) & 0xFF00);
}

// One UTF-8 character typed: its code page 437 byte (scan code 0).
Match DecodeUtf8(std::string_view buf) {
  const auto lead = static_cast<uint8_t>(buf[0]);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return NothingOf(1);
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i == buf.size()) return IncompleteMatch();
    const auto b = static_cast<uint8_t>(buf[i]);
    if ((b & 0xC0) != 0x80) return NothingOf(i);
    cp = (cp << 6) | (b & 0x3F);
  }
  const uint8_t code = UnicodeToCp437(cp);
  if (code == '?' || code < 0x80) return NothingOf(length);  // no PC key makes it
  return KeyOf(code, length);
}

// The key (or nothing) at the start of a non-empty buffer.
Match Decode(std::string_view buf) {
  const auto b = static_cast<uint8_t>(buf[0]);
  if (b == 0x1B) {
    if (buf.size() == 1) return IncompleteMatch();
    if (buf[1] == '[') return DecodeCsi(buf);
    if (buf[1] == 'O') return DecodeSs3(buf);
    const auto next = static_cast<uint8_t>(buf[1]);
    if (next > 0x20 && next < 0x7F) return KeyOf(AltKey(static_cast<char>(next)), 2);
    return KeyOf(key::Esc, 1);  // Esc, then whatever follows on its own
  }
  if (b < 0x20 || b == 0x7F) return KeyOf(ControlKey(b), 1);
  if (b < 0x80) return KeyOf(key::ForChar(static_cast<char>(b)), 1);
  return DecodeUtf8(buf);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) { buffer_.append(bytes); }

void KeyDecoder::Drain() {
  while (!buffer_.empty()) {
    const Match m = Decode(buffer_);
    if (m.kind == Match::Incomplete) return;
    if (m.kind == Match::Key) ready_.push_back(m.word);
    buffer_.erase(0, m.length);
  }
}

bool KeyDecoder::Next(uint16_t& word) {
  Drain();
  if (ready_.empty()) return false;
  word = ready_.front();
  ready_.pop_front();
  return true;
}

bool KeyDecoder::Waiting() {
  Drain();
  return !buffer_.empty();
}

void KeyDecoder::Expire() {
  Drain();
  while (!buffer_.empty()) {
    if (buffer_[0] == 0x1B) ready_.push_back(key::Esc);
    buffer_.erase(0, 1);
    Drain();
  }
}

}  // namespace pc
