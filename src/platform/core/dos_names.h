// The DOS view of host names: 8.3 names in FCB form, aliases, wildcards and
// the keyed 64-bit hash that stands for a host name in the name maps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::dosname {

// A DOS name in FCB form: 8 base characters then 3 extension characters,
// upper case, padded with blanks.  "." and ".." are kept as written.
using Fcb = std::array<char, 11>;

// The secret key of the host-name hash, drawn afresh for every run so that
// no one can build two host names with one hash ahead of time.
struct HashKey {
  uint64_t k0 = 0, k1 = 0;
};

// A key from the kernel's random source.
HashKey RandomHashKey();

// SipHash-2-4 of the bytes under the key.
uint64_t SipHash24(const HashKey& key, std::string_view bytes);

// How the name maps hash host names: the function and its key.  Tests may
// put a weak function in its place; the maps stay correct with any.
struct NameHasher {
  HashKey key = RandomHashKey();
  uint64_t (*fn)(const HashKey&, std::string_view) = SipHash24;
  uint64_t operator()(std::string_view hostName) const { return fn(key, hostName); }
};

// A quick unkeyed hash of a short text, for tables of our own making.
uint64_t QuickHash(std::string_view text);

// s without the blanks that end it (the padding of a typed or FCB name).
std::string_view TrimBlanks(std::string_view s);

// True for a character allowed in an 8.3 name (after upper-casing).
bool ValidChar(unsigned char c);

// Parses a name typed in DOS ("readme.txt", "README.", "FOO  ") into FCB
// form: case-insensitive, trailing blanks ignored, a trailing dot allowed.
// False when it is not a valid 8.3 name (wildcards included).
bool ParseDosName(std::string_view name, Fcb& out);

// The DOS name of a host name when that name is already a valid 8.3 name
// (with ".EXE" added when exeRule holds and the name has no dot).  False
// when the host name needs an alias.
bool NaturalName(std::string_view hostName, bool exeRule, Fcb& out);

// What an alias is built from: the cleaned base (up to 8 characters) and
// extension (up to 3) of a host name.
struct AliasStem {
  std::array<char, 8> base{};
  int baseLen = 0;
  std::array<char, 3> ext{};
  int extLen = 0;
};
AliasStem MakeStem(std::string_view hostName, bool exeRule);

// The alias BASE~N.EXT of a stem; false when N does not fit in 8 characters.
bool AliasName(const AliasStem& stem, uint32_t n, Fcb& out);

// An alias taken apart: the text before "~" (its length is cut), the
// number, its digit count and the extension.
struct AliasParts {
  std::array<char, 7> prefix{};
  int prefixLen = 0;
  uint32_t n = 0;
  int digits = 0;
  std::array<char, 3> ext{};
};
// False when the name cannot be an alias (no "~" and a number without a
// leading zero ending the base).
bool SplitAlias(const Fcb& name, AliasParts& out);

// The alias of a stem and its parts at once, as SplitAlias would find them.
bool AliasName(const AliasStem& stem, uint32_t n, Fcb& out, AliasParts& parts);

// "NAME.EXT" (no dot without an extension) from FCB form.
std::string FcbToName(const Fcb& fcb);

// FCB form of "." and "..".
Fcb DotFcb(bool twoDots);

// Parses a search mask ("*.*", "FOO?.TXT", "*.C  ") into an FCB pattern in
// which '?' matches any character or the padding.  False for an empty mask.
bool ParseMask(std::string_view mask, Fcb& pattern);

// True when the FCB name matches the pattern.
bool MatchMask(const Fcb& pattern, const Fcb& name);

}  // namespace pc::dosname
