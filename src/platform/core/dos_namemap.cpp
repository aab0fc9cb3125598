// The name map: compact, stable DOS names for the host names of a directory.
#include "platform/core/dos_namemap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/varint.h"

namespace pc {

using dosname::Fcb;

// ---- The short-key table ------------------------------------------------------

namespace {

// Whether two keys of 8 to 16 bytes are equal: their first 8 bytes and
// their last 8, without a call.
template <size_t K>
bool SameKey(const std::array<char, K>& a, const std::array<char, K>& b) {
  static_assert(K >= 8 && K <= 16);
  uint64_t x[2], y[2];
  std::memcpy(&x[0], a.data(), 8), std::memcpy(&x[1], a.data() + K - 8, 8);
  std::memcpy(&y[0], b.data(), 8), std::memcpy(&y[1], b.data() + K - 8, 8);
  return x[0] == y[0] && x[1] == y[1];
}

}  // namespace

template <size_t K, typename V>
size_t ShortKeyTable<K, V>::SlotOf(const Key& key) const {
  const size_t mask = slots_.size() - 1;
  size_t s = dosname::QuickHash(std::string_view(key.data(), K)) & mask;
  while (slots_[s] != 0 && !SameKey(entries_[slots_[s] - 1].key, key)) s = (s + 1) & mask;
  return s;
}

// Doubles the slots (at least 16), keeping the table at most 3/4 full.
template <size_t K, typename V>
void ShortKeyTable<K, V>::Grow() {
  size_t size = slots_.empty() ? 16 : slots_.size() * 2;
  while (size * 3 < (entries_.size() + 1) * 4) size *= 2;
  slots_.assign(size, 0);
  for (uint32_t i = 0; i < entries_.size(); ++i) slots_[SlotOf(entries_[i].key)] = i + 1;
}

// A table of a few entries has no slots: they are searched one by one.
template <size_t K, typename V>
size_t ShortKeyTable<K, V>::Search(const Key& key) const {
  size_t i = 0;
  while (i < entries_.size() && !SameKey(entries_[i].key, key)) ++i;
  return i;
}

template <size_t K, typename V>
const V* ShortKeyTable<K, V>::Find(const Key& key) const {
  if (slots_.empty()) {
    const size_t i = Search(key);
    return i < entries_.size() ? &entries_[i].value : nullptr;
  }
  const uint32_t at = slots_[SlotOf(key)];
  return at == 0 ? nullptr : &entries_[at - 1].value;
}

template <size_t K, typename V>
V& ShortKeyTable<K, V>::Get(const Key& key, V init) {
  if (slots_.empty() && entries_.size() < kFew) {
    const size_t i = Search(key);
    if (i == entries_.size()) entries_.push_back({key, init});
    return entries_[i].value;
  }
  if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
  const size_t s = SlotOf(key);
  if (slots_[s] == 0) {
    entries_.push_back({key, init});
    slots_[s] = static_cast<uint32_t>(entries_.size());
  }
  return entries_[slots_[s] - 1].value;
}

template <size_t K, typename V>
void ShortKeyTable<K, V>::Trim() {
  entries_.shrink_to_fit();
}

template class ShortKeyTable<11, uint16_t>;
template class ShortKeyTable<11, uint32_t>;

// ---- Sorting by hash -------------------------------------------------------------

namespace {

uint64_t HashOf(uint64_t v) { return v; }
uint64_t HashOf(const std::pair<uint64_t, uint32_t>& v) { return v.first; }

// Puts the values in buckets by the top bits of their hashes, in place,
// about eight to a bucket, then sorts each bucket.  A weak hash that fills
// one bucket only costs that bucket's sort.
template <typename T>
void SortSpread(std::vector<T>& v) {
  if (v.size() < 64) return std::sort(v.begin(), v.end());
  const int bits = static_cast<int>(std::bit_width(v.size())) - 3;
  const auto bucket = [&](const T& x) { return static_cast<size_t>(HashOf(x) >> (64 - bits)); };
  std::vector<uint32_t> next(size_t{1} << bits, 0), end;
  for (const T& x : v) ++next[bucket(x)];
  uint32_t at = 0;
  for (uint32_t& n : next) at += n, n = at - n;
  end.assign(next.begin() + 1, next.end());
  end.push_back(at);
  for (size_t b = 0; b < next.size(); ++b) {
    while (next[b] < end[b]) {
      T x = v[next[b]];
      for (size_t d = bucket(x); d != b; d = bucket(x)) std::swap(x, v[next[d]++]);
      v[next[b]++] = x;
    }
  }
  for (size_t b = 0, from = 0; b < end.size(); from = end[b++]) {
    if (end[b] - from > 1) std::sort(v.begin() + from, v.begin() + end[b]);
  }
}

}  // namespace

void SortByHash(std::vector<uint64_t>& hashes) { SortSpread(hashes); }
void SortByHash(std::vector<std::pair<uint64_t, uint32_t>>& pairs) { SortSpread(pairs); }

// ---- Helpers -------------------------------------------------------------------

namespace {

constexpr uint16_t kExeBit = 0x8000;
constexpr uint32_t kExeFlag = 1u << 23;

// The case of a host name that is its own 8.3 name: one bit per lower-case
// letter, and whether ".EXE" was added.  With the name it spells the host
// name exactly.
uint16_t CaseBits(std::string_view host, bool exe) {
  uint16_t bits = exe ? kExeBit : 0;
  for (size_t i = 0; i < host.size() && i < 15; ++i) {
    if (host[i] >= 'a' && host[i] <= 'z') bits |= static_cast<uint16_t>(1u << i);
  }
  return bits;
}

// The key under which the highest number of an alias's kind is kept: its
// digit count, the text before "~" and the extension.
ShortKeyTable<11, uint32_t>::Key TopKey(const dosname::AliasParts& a) {
  ShortKeyTable<11, uint32_t>::Key key;
  key.fill(' ');
  key[0] = static_cast<char>('0' + a.digits);
  std::memcpy(key.data() + 1, a.prefix.data(), 6);
  std::memcpy(key.data() + 7, a.ext.data(), 3);
  return key;
}

uint32_t Unpack(const std::array<uint8_t, 3>& b) { return b[0] | (b[1] << 8) | (b[2] << 16); }

std::array<uint8_t, 3> Pack(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
}

}  // namespace

// ---- The map ---------------------------------------------------------------------

// True when the host name holds its own 8.3 name (with or without the
// executable rule's ".EXE"), which is then in out.
bool NameMap::HeldNatural(std::string_view host, bool exe, Fcb& out) const {
  if (naturals_.Size() == 0 || !dosname::NaturalName(host, exe, out)) return false;
  const uint16_t* bits = naturals_.Find(out);
  return bits != nullptr && *bits == CaseBits(host, exe);
}

int64_t NameMap::FindAlias(uint64_t hash) const {
  const auto it = std::lower_bound(hashes_.begin(), hashes_.end(), hash);
  if (it == hashes_.end() || *it != hash) return -1;
  const int64_t i = it - hashes_.begin();
  return Unpack(numbers_[i]) == 0 ? -1 : i;
}

bool NameMap::Known(std::string_view host, uint64_t hash, Fcb& out) const {
  if (HeldNatural(host, false, out)) return true;
  if (host.find('.') == std::string_view::npos && HeldNatural(host, true, out)) return true;
  if (IsShared(hash)) {
    const auto it = shared_->byHost.find(std::string(host));
    if (it == shared_->byHost.end()) return false;
    out = it->second;
    return true;
  }
  const int64_t i = FindAlias(hash);
  if (i < 0) return false;
  const uint32_t v = Unpack(numbers_[i]);
  return dosname::AliasName(dosname::MakeStem(host, (v & kExeFlag) != 0), v & ~kExeFlag, out);
}

bool NameMap::Taken(const Fcb& name) const {
  if (naturals_.Find(name) != nullptr) return true;
  dosname::AliasParts a;
  if (!dosname::SplitAlias(name, a)) return false;
  const uint32_t* top = aliasTops_.Find(TopKey(a));
  return top != nullptr && a.n <= *top;
}

void NameMap::GiveNatural(const Fcb& name, std::string_view host, bool exe) {
  naturals_.Get(name, 0) = CaseBits(host, exe);
  if (std::memchr(name.data(), '~', 8) != nullptr) naturalTilde_ = true;
}

bool NameMap::TakeAlias(const Fcb& name, const dosname::AliasParts& parts, bool exe,
                        std::string_view host, uint64_t hash) {
  if (naturalTilde_ && naturals_.Find(name) != nullptr) return false;
  const uint32_t n = parts.n;
  uint32_t& top = aliasTops_.Get(TopKey(parts), 0);
  if (n <= top) return false;
  top = n;
  if (!keepHolders_) return true;
  if (IsShared(hash)) {
    shared_->byHost[std::string(host)] = name;
  } else {
    pending_.emplace_back(hash, n | (exe ? kExeFlag : 0));
  }
  return true;
}

void NameMap::Collide(uint64_t hash, const std::vector<std::string_view>& hosts) {
  if (!keepHolders_) return;
  if (!shared_) shared_ = std::make_unique<Shared>();
  if (!shared_->hashes.insert(hash).second) return;
  replayable_ = false;
  const int64_t i = FindAlias(hash);
  if (i < 0) return;
  const uint32_t v = Unpack(numbers_[i]);
  numbers_[i] = Pack(0);
  Fcb own;
  std::string_view holder;
  int candidates = 0;
  for (std::string_view h : hosts) {
    if (HeldNatural(h, false, own) || HeldNatural(h, true, own)) continue;
    holder = h;
    ++candidates;
  }
  Fcb alias;
  if (candidates == 1 &&
      dosname::AliasName(dosname::MakeStem(holder, (v & kExeFlag) != 0), v & ~kExeFlag, alias))
    shared_->byHost[std::string(holder)] = alias;
}

// Forgets the alias the host name holds; the alias itself stays given.
void NameMap::DropAlias(std::string_view host, uint64_t hash) {
  if (IsShared(hash)) {
    shared_->byHost.erase(std::string(host));
    return;
  }
  const int64_t i = FindAlias(hash);
  if (i >= 0) numbers_[i] = Pack(0);
}

bool NameMap::Untouched() const {
  return !compact_ && naturals_.Size() == 0 && aliasTops_.Size() == 0 && hashes_.empty() &&
         pending_.empty() && !shared_;
}

void NameMap::Compress() {
  std::vector<uint64_t>().swap(hashes_);
  std::vector<std::array<uint8_t, 3>>().swap(numbers_);
  std::vector<std::pair<uint64_t, uint32_t>>().swap(pending_);
  shared_.reset();
  naturals_.Trim();
  aliasTops_.Trim();
  compact_ = true;
}

size_t NameMap::HolderBytes() const {
  // counted by size, so that a map thawed in room of its own size counts
  // what it counted when it froze
  size_t bytes = hashes_.size() * 8 + numbers_.size() * 3 + pending_.size() * 16;
  if (!shared_) return bytes;
  for (const auto& [host, name] : shared_->byHost) bytes += host.capacity() + 64;
  return bytes + shared_->hashes.size() * 32;
}

void NameMap::Claim(const Fcb& name, std::string_view host, uint64_t hash) {
  Expand();
  Settle();
  DropAlias(host, hash);
  GiveNatural(name, host, false);
}

void NameMap::Settle() {
  size_t live = 0;
  for (const auto& n : numbers_) live += Unpack(n) != 0;
  if (pending_.empty() && live == numbers_.size()) {
    naturals_.Trim();
    aliasTops_.Trim();
    return;
  }
  SortByHash(pending_);
  std::vector<uint64_t> hashes;
  std::vector<std::array<uint8_t, 3>> numbers;
  hashes.reserve(live + pending_.size());
  numbers.reserve(live + pending_.size());
  size_t p = 0;
  auto takePending = [&] {
    hashes.push_back(pending_[p].first);
    numbers.push_back(Pack(pending_[p++].second));
  };
  for (size_t i = 0; i < hashes_.size(); ++i) {
    while (p < pending_.size() && pending_[p].first < hashes_[i]) takePending();
    if (Unpack(numbers_[i]) != 0) hashes.push_back(hashes_[i]), numbers.push_back(numbers_[i]);
  }
  while (p < pending_.size()) takePending();
  hashes_.swap(hashes);
  numbers_.swap(numbers);
  std::vector<std::pair<uint64_t, uint32_t>>().swap(pending_);
  naturals_.Trim();
  aliasTops_.Trim();
}

size_t NameMap::Bytes() const { return naturals_.Bytes() + aliasTops_.Bytes() + HolderBytes(); }

// ---- Frozen maps -----------------------------------------------------------------

namespace {

constexpr uint8_t kFrozenCompact = 1, kFrozenReplayable = 2, kFrozenTilde = 4;

template <typename T>
void PutBytes(std::string& out, T value, size_t size = sizeof(T)) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, size);
}

// Reads size bytes of a value from the front of in; false when in is short.
template <typename T>
bool TakeBytes(std::string_view& in, T& value, size_t size = sizeof(T)) {
  if (in.size() < size) return false;
  value = T{};
  std::memcpy(&value, in.data(), size);
  in.remove_prefix(size);
  return true;
}

// Puts a table's entries, each as its key and the first valueSize bytes of
// its value, after their count.
template <typename V>
void PutTable(std::string& out, const ShortKeyTable<11, V>& table, size_t valueSize) {
  PutVarint(out, table.Size());
  table.ForEach([&](const auto& key, V value) {
    out.append(key.data(), key.size());
    PutBytes(out, value, valueSize);
  });
}

template <typename V>
bool TakeTable(std::string_view& in, ShortKeyTable<11, V>& table, size_t valueSize) {
  uint64_t count = 0;
  if (!TakeVarint(in, count) || in.size() / (11 + valueSize) < count) return false;
  for (uint64_t i = 0; i < count; ++i) {
    typename ShortKeyTable<11, V>::Key key;
    std::memcpy(key.data(), in.data(), key.size());
    in.remove_prefix(key.size());
    V value{};
    TakeBytes(in, value, valueSize);
    table.Get(key, value) = value;
  }
  table.Trim();
  return true;
}

}  // namespace

// Its marks, the digest, then its own 8.3 names with their case bits and
// the highest alias number of each kind (three bytes: 23 bits), each table
// after its count, then its alias holders.
std::string NameMap::Frozen() const {
  std::string out;
  PutBytes(out, static_cast<uint8_t>((compact_ ? kFrozenCompact : 0) |
                                     (replayable_ ? kFrozenReplayable : 0) |
                                     (naturalTilde_ ? kFrozenTilde : 0)));
  PutBytes(out, digest_.sum), PutBytes(out, digest_.mix), PutVarint(out, digest_.count);
  PutTable(out, naturals_, 2);
  PutTable(out, aliasTops_, 3);
  PutVarint(out, hashes_.size());
  for (size_t i = 0; i < hashes_.size(); ++i) {
    PutBytes(out, hashes_[i]);
    out.append(reinterpret_cast<const char*>(numbers_[i].data()), numbers_[i].size());
  }
  return out;
}

// The alias holders after the tables: their count, then each one's hash
// and number (8 and 3 bytes), in the order of their hashes.
bool NameMap::ThawHolders(std::string_view& in) {
  uint64_t count = 0;
  if (!TakeVarint(in, count) || in.size() / 11 < count) return false;
  hashes_.resize(count);
  numbers_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    TakeBytes(in, hashes_[i]);
    std::memcpy(numbers_[i].data(), in.data(), 3);
    in.remove_prefix(3);
  }
  return true;
}

bool NameMap::Thaw(std::string_view in) {
  uint8_t marks = 0;
  NameMap map;
  if (!TakeBytes(in, marks) || !TakeBytes(in, map.digest_.sum) ||
      !TakeBytes(in, map.digest_.mix) || !TakeVarint(in, map.digest_.count) ||
      !TakeTable(in, map.naturals_, 2) || !TakeTable(in, map.aliasTops_, 3) ||
      !map.ThawHolders(in) || !in.empty())
    return false;
  map.compact_ = marks & kFrozenCompact;
  map.replayable_ = marks & kFrozenReplayable;
  map.naturalTilde_ = marks & kFrozenTilde;
  map.lastUse = lastUse;
  *this = std::move(map);
  return true;
}

}  // namespace pc
