// 8.3 names, aliases, wildcards and host-name hashing.
#include "platform/core/dos_names.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <string_view>

namespace pc::dosname {

namespace {

// Upper-cases an ASCII letter and leaves every other byte alone.
unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// The 64-bit finaliser of MurmurHash3: a bijective mix of all bits.
uint64_t Mix(uint64_t x) {
  // Each xor-shift folds the high bits into the low ones before the multiply spreads them back up.
  // RandomHashKey uses this to spread its clock fallback, and QuickHash uses it to finish.
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}

// The characters of a set that lie from first to first+63, one bit each.
constexpr uint64_t MaskOf(std::string_view chars, int first) {
  uint64_t mask = 0;
  // Each character must lie within first to first+63, or the shift leaves the word. This is why
  // ValidChar splits its set at 96.
  for (const char c : chars) mask |= uint64_t{1} << (c - first);
  return mask;
}

// Fills base (8) or extension (3) of an FCB from text that must be valid.
bool FillPart(std::string_view part, char* dest, size_t width) {
  // A part longer than its field fails rather than being cut, so LONGNAME9.TXT needs an alias. An
  // empty part succeeds and keeps the blanks SplitInto filled in.
  if (part.size() > width) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    const unsigned char c = Upper(static_cast<unsigned char>(part[i]));
    if (!ValidChar(c)) return false;
    dest[i] = static_cast<char>(c);
  }
  return true;
}

// Splits "BASE.EXT" at its only dot and fills the FCB; trailingDotOk allows
// "BASE." (an empty extension).
bool SplitInto(std::string_view name, bool trailingDotOk, Fcb& out) {
  // Blanks first, so a short base or a missing extension is padded. A failing call may leave out
  // partly filled.
  out.fill(' ');
  // A leading dot, as in ".profile", "." or "..", never makes an 8.3 name.
  if (name.empty() || name[0] == '.') return false;
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.size() > 8) return false;
  std::string_view ext;
  if (dot != std::string_view::npos) {
    ext = name.substr(dot + 1);
    // A second dot, as in A.B.C, fails: only one dot may split base from extension.
    if (ext.find('.') != std::string_view::npos) return false;
    if (ext.empty() && !trailingDotOk) return false;
  }
  return !base.empty() && FillPart(base, out.data(), 8) && FillPart(ext, out.data() + 8, 3);
}

// Copies up to width characters of text into dest, upper-cased, blanks
// left out and invalid characters replaced by '_'.
int CleanCopy(std::string_view text, char* dest, int width) {
  // Blanks are dropped and do not count against width, so later characters move up. For example,
  // "a+b c" gives A_BC.
  int n = 0;
  for (size_t i = 0; i < text.size() && n < width; ++i) {
    const unsigned char c = Upper(static_cast<unsigned char>(text[i]));
    if (c != ' ') dest[n++] = ValidChar(c) ? static_cast<char>(c) : '_';
  }
  return n;
}

// The length of the part of a host name that a stem is made from: its first
// 256 kept characters (blanks, and dots before any other character, are
// not kept).
size_t StemSource(std::string_view host) {
  // A name of at most 256 bytes holds at most 256 kept characters, so it is used whole without
  // counting.
  if (host.size() <= 256) return host.size();
  size_t kept = 0;
  for (size_t i = 0; i < host.size(); ++i) {
    if (host[i] == ' ' || (kept == 0 && host[i] == '.')) continue;
    // Returns the index of the 257th kept character, so exactly 256 are kept. Skipped blanks and
    // leading dots are removed later by MakeStem and CleanCopy.
    if (++kept > 256) return i;
  }
  return host.size();
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

HashKey RandomHashKey() {
  HashKey key;
  // A short read or a failing getrandom falls back to /dev/urandom, then to the clock.
  if (getrandom(&key, sizeof key, 0) == static_cast<ssize_t>(sizeof key)) return key;
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  const bool read = fd >= 0 && ::read(fd, &key, sizeof key) == static_cast<ssize_t>(sizeof key);
  if (fd >= 0) close(fd);
  if (!read) {  // no random source: still differs from run to run
    key.k0 = Mix(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    key.k1 = Mix(key.k0 ^ static_cast<uint64_t>(getpid()) ^ reinterpret_cast<uintptr_t>(&key));
  }
  return key;
}

namespace {

uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// One SipHash round over the four state words.
inline __attribute__((always_inline)) void SipRound(uint64_t& v0, uint64_t& v1, uint64_t& v2,
                                                   uint64_t& v3) {
  v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
  v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
  v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
  v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
}

// A little-endian 64-bit word from 8 bytes.
uint64_t LoadLe(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  // memcpy needs no alignment. A big-endian host swaps the bytes so the word is read
  // little-endian.
  return std::endian::native == std::endian::little ? w : __builtin_bswap64(w);
}

}  // namespace

uint64_t SipHash24(const HashKey& key, std::string_view bytes) {
  uint64_t v0 = key.k0 ^ 0x736F6D6570736575ull, v1 = key.k1 ^ 0x646F72616E646F6Dull;
  uint64_t v2 = key.k0 ^ 0x6C7967656E657261ull, v3 = key.k1 ^ 0x7465646279746573ull;
  const size_t n = bytes.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t m = LoadLe(bytes.data() + i);
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  // The last 0 to 7 bytes are zero-padded into one word whose top byte holds the length mod 256.
  // An empty input still gets this block. For example, 11 bytes give one full block, then 3 bytes
  // with 11 << 56.
  char tail[8] = {};
  std::memcpy(tail, bytes.data() + i, n - i);
  const uint64_t last = LoadLe(tail) | static_cast<uint64_t>(n & 0xFF) << 56;
  v3 ^= last;
  SipRound(v0, v1, v2, v3);
  SipRound(v0, v1, v2, v3);
  v0 ^= last;
  // Finalisation: after the two rounds per block above come four rounds here, the 2 and 4 of
  // SipHash-2-4.
  v2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) SipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

uint64_t QuickHash(std::string_view s) {
  // The length seeds h, so texts that differ only by trailing NUL bytes in the tail still hash
  // apart.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ w) * 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Built from the last byte down, so the tail lands in the low bytes without reading past the
    // text.
    for (size_t j = s.size(); j > i; --j) tail = tail << 8 | static_cast<unsigned char>(s[j - 1]);
  } else {
    std::memcpy(&tail, s.data() + i, s.size() - i);
  }
  return Mix(h ^ tail);
}

bool ValidChar(unsigned char c) {
  // one bit per character from 32 on (below 32 and from 128 on: none)
  constexpr uint64_t kFrom32 = MaskOf("!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_", 32);
  constexpr uint64_t kFrom96 = MaskOf("`{}~", 96);
  // Lower-case letters are absent from the second mask, so callers must upper-case first.
  if (c < 32 || c >= 128) return false;
  return ((c < 96 ? kFrom32 >> (c - 32) : kFrom96 >> (c - 96)) & 1) != 0;
}

bool ParseDosName(std::string_view name, Fcb& out) {
  // Trimming first lets FCB padding such as "FOO     " parse.
  return SplitInto(TrimBlanks(name), true, out);
}

bool NaturalName(std::string_view hostName, bool exeRule, Fcb& out) {
  if (!SplitInto(hostName, false, out)) return false;
  // The extension is all blanks here, since SplitInto found no dot, so "EXE" fills it exactly.
  if (exeRule && hostName.find('.') == std::string_view::npos) std::memcpy(out.data() + 8, "EXE", 3);
  return true;
}

AliasStem MakeStem(std::string_view hostName, bool exeRule) {
  std::string_view name = hostName.substr(0, StemSource(hostName));
  // Leading blanks and dots are skipped, so ".config" stems from CONFIG. For a name made only of
  // these, npos is clamped by min and name becomes empty.
  name.remove_prefix(std::min(name.size(), name.find_first_not_of(" .")));
  const size_t firstDot = name.find('.');
  AliasStem stem;
  // The base ends at the first dot, but the extension follows the last one: "my.archive.tar.gz"
  // gives base MY and extension GZ.
  stem.baseLen = CleanCopy(name.substr(0, firstDot), stem.base.data(), 8);
  if (firstDot == std::string_view::npos) {
    // Only a dotless name gets EXE. "a." has a dot and gets an empty extension.
    if (exeRule) std::memcpy(stem.ext.data(), "EXE", 3), stem.extLen = 3;
  } else {
    stem.extLen = CleanCopy(name.substr(name.rfind('.') + 1), stem.ext.data(), 3);
  }
  return stem;
}

bool AliasName(const AliasStem& stem, uint32_t n, Fcb& out) {
  char digits[10];
  int nd = 0;
  // Digits come out least significant first. The nd == 0 test makes n = 0 write "0".
  for (uint32_t v = n; v > 0 || nd == 0; v /= 10) digits[nd++] = static_cast<char>('0' + v % 10);
  // room is how many base characters fit beside "~" and the digits. For example, n = 12 gives nd 2
  // and room 5, so stem HELLOWOR becomes HELLO~12.
  const int room = 7 - nd;
  if (room < 0) return false;
  const int cut = stem.baseLen < room ? stem.baseLen : room;
  // The stem's bytes past baseLen and extLen are zero from AliasStem's initialisers, so both tails
  // are blanked below.
  std::memcpy(out.data(), stem.base.data(), 8);
  std::memcpy(out.data() + 8, stem.ext.data(), 3);
  out[cut] = '~';
  for (int i = 0; i < nd; ++i) out[cut + 1 + i] = digits[nd - 1 - i];
  for (int i = cut + 1 + nd; i < 8; ++i) out[i] = ' ';
  for (int i = 8 + stem.extLen; i < 11; ++i) out[i] = ' ';
  return true;
}

bool SplitAlias(const Fcb& name, AliasParts& out) {
  int end = 8;
  while (end > 0 && name[end - 1] == ' ') --end;
  int tilde = end - 1;
  while (tilde >= 0 && name[tilde] >= '0' && name[tilde] <= '9') --tilde;
  // Rejects a base with no "~" before its trailing digits, a "~" with no digits after it, and a
  // number with a leading zero. For example, FOO~01 fails, while FOO~12 gives prefix FOO, n 12 and
  // digits 2.
  if (tilde < 0 || name[tilde] != '~' || tilde + 1 == end || name[tilde + 1] == '0') return false;
  std::memcpy(out.prefix.data(), name.data(), 7);
  // Blanking past the tilde makes equal prefixes equal as whole arrays, whatever followed them.
  for (int i = tilde; i < 7; ++i) out.prefix[i] = ' ';
  out.prefixLen = tilde;
  out.digits = end - tilde - 1;
  out.n = 0;
  for (int i = tilde + 1; i < end; ++i) out.n = out.n * 10 + static_cast<uint32_t>(name[i] - '0');
  std::memcpy(out.ext.data(), name.data() + 8, 3);
  return true;
}

bool AliasName(const AliasStem& stem, uint32_t n, Fcb& out, AliasParts& parts) {
  if (!AliasName(stem, n, out)) return false;
  parts.digits = 1;
  for (uint32_t v = n; v >= 10; v /= 10) ++parts.digits;
  // min(baseLen, 7 - digits) is the cut AliasName used, the tilde's position.
  parts.prefixLen = std::min(stem.baseLen, 7 - parts.digits);
  std::memcpy(parts.prefix.data(), out.data(), 7);
  for (int i = parts.prefixLen; i < 7; ++i) parts.prefix[i] = ' ';
  parts.n = n;
  std::memcpy(parts.ext.data(), out.data() + 8, 3);
  return true;
}

std::string FcbToName(const Fcb& fcb) {
  char text[12];
  size_t n = 8, e = 3;
  while (n > 0 && fcb[n - 1] == ' ') --n;
  while (e > 0 && fcb[8 + e - 1] == ' ') --e;
  std::memcpy(text, fcb.data(), 8);
  // The dot is always written after the trimmed base but kept only when the extension is not
  // blank. "FOO     TXT" gives FOO.TXT and "README     " gives README.
  text[n] = '.';
  std::memcpy(text + n + 1, fcb.data() + 8, 3);
  return std::string(text, e == 0 ? n : n + 1 + e);
}

Fcb DotFcb(bool twoDots) {
  Fcb f;
  f.fill(' ');
  f[0] = '.';
  if (twoDots) f[1] = '.';
  return f;
}

bool ParseMask(std::string_view mask, Fcb& pattern) {
  mask = TrimBlanks(mask);
  if (mask.empty()) return false;
  pattern.fill(' ');
  // offset picks the base (0) or the extension (8). pos counts characters written into that field,
  // and characters past its width are dropped: "LONGFILENAME.C" gives LONGFILE and C.
  size_t pos = 0, width = 8, offset = 0;
  for (const char ch : mask) {
    if (ch == '.') {
      if (offset == 8) break;  // a second dot ends the mask
      offset = 8, width = 3, pos = 0;
    } else if (ch == '*') {
      for (; pos < width; ++pos) pattern[offset + pos] = '?';
    } else if (pos < width) {
      pattern[offset + pos++] = static_cast<char>(Upper(static_cast<unsigned char>(ch)));
    }
  }
  return true;
}

bool MatchMask(const Fcb& pattern, const Fcb& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A name's blank padding must meet '?' or a blank, so the pattern FOO with a blank extension
    // matches FOO but not FOO.TXT.
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace pc::dosname
