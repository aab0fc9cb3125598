// Reading a host directory and naming its entries the DOS way.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/core/dos_namemap.h"

namespace pc {

using dosname::Fcb;

namespace {

constexpr size_t kChunk = 64 * 1024;

// Copies a host name into the listing's chunks and gives its stored copy;
// cursor and room are the free part of the last chunk.
const char* StoreName(Listing& out, const char* name, size_t len, char*& cursor, size_t& room) {
  if (len + 1 > room) {
    const size_t size = std::max(kChunk, len + 1);
    out.chunks.push_back(std::make_unique<char[]>(size));
    out.bytes += size;
    cursor = out.chunks.back().get();
    room = size;
  }
  char* dest = cursor;
  std::memcpy(dest, name, len + 1);
  cursor += len + 1;
  room -= len + 1;
  return dest;
}

// True for a regular file with an execute bit and no dot in its name.
bool ExeRule(int dirFd, const Listing& listing, size_t i) {
  const Listing::Item& item = listing.items[i];
  if (std::strchr(item.name, '.') != nullptr) return false;
  if (item.type != DT_REG && item.type != DT_UNKNOWN) return false;
  struct stat st;
  if (!listing.stats.empty()) {
    st.st_mode = listing.stats[i].mode;
  } else if (fstatat(dirFd, item.name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The family of an alias: stems alike in their first 6 characters and their
// extension make the same candidates, so one counter serves them all.
uint64_t StemKey(const dosname::AliasStem& stem) {
  char buf[11];
  std::memset(buf, ' ', sizeof buf);
  std::memcpy(buf, stem.base.data(), std::min(stem.baseLen, 6));
  std::memcpy(buf + 6, stem.ext.data(), stem.extLen);
  buf[9] = static_cast<char>(std::min(stem.baseLen, 6));
  buf[10] = static_cast<char>(stem.extLen);
  return dosname::HashName(std::string_view(buf, sizeof buf));
}

// The DOS name of a host name seen for the first time; false when no alias
// is left for it.
bool NewName(const Listing& listing, size_t i, int dirFd, const NameMap& map,
             std::unordered_map<uint64_t, uint32_t>& next, Fcb& out) {
  const Listing::Item& item = listing.items[i];
  const bool exe = ExeRule(dirFd, listing, i);
  if (dosname::NaturalName(item.name, exe, out) && !map.Taken(out)) return true;
  const dosname::AliasStem stem = dosname::MakeStem(item.name, exe);
  uint32_t& n = next[StemKey(stem)];
  for (n = std::max<uint32_t>(n, 1);; ++n) {
    if (!dosname::AliasName(stem, n, out)) return false;
    if (!map.Taken(out)) {
      ++n;
      return true;
    }
  }
}

}  // namespace

// Reads every name of an open directory stream into the listing.
int ReadNames(DIR* dir, Listing& out) {
  size_t room = 0;
  char* cursor = nullptr;
  errno = 0;
  while (const dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))) {
      out.items.push_back({StoreName(out, n, std::strlen(n), cursor, room), e->d_type});
    }
    errno = 0;
  }
  return errno;
}

int ReadListing(int dirFd, Listing& out) {
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    close(fd);
    return err;
  }
  struct stat st;
  if (fstat(fd, &st) == 0) out.dev = st.st_dev, out.ino = st.st_ino;
  const int err = ReadNames(dir, out);
  closedir(dir);
  if (err != 0) return err;
  std::sort(out.items.begin(), out.items.end(), [](const Listing::Item& a, const Listing::Item& b) {
    return std::strcmp(a.name, b.name) < 0;
  });
  out.hashes.resize(out.items.size());
  out.dosNames.resize(out.items.size());
  out.bytes += out.items.size() * (sizeof(Listing::Item) + sizeof(uint64_t) + sizeof(Fcb));
  return 0;
}

void StatAll(Listing& listing, int dirFd) {
  listing.stats.resize(listing.items.size());
  for (size_t i = 0; i < listing.items.size(); ++i) {
    struct stat st;
    if (fstatat(dirFd, listing.items[i].name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    listing.stats[i].mode = st.st_mode;
    listing.stats[i].size = st.st_size;
  }
}

void AssignNames(Listing& listing, NameMap& map, int dirFd) {
  size_t fresh = 0;
  for (size_t i = 0; i < listing.items.size(); ++i) {
    const uint64_t h = dosname::HashName(listing.items[i].name);
    listing.hashes[i] = h;
    const Fcb* known = map.NameOf(h);
    listing.dosNames[i] = known ? *known : Fcb{};
    fresh += known ? 0 : 1;
  }
  if (fresh == 0) return;
  map.Reserve(fresh);
  std::unordered_map<uint64_t, uint32_t> next;
  for (size_t i = 0; i < listing.items.size(); ++i) {
    Fcb& name = listing.dosNames[i];
    if (name[0] != 0) continue;
    if (const Fcb* known = map.NameOf(listing.hashes[i])) {
      name = *known;  // two host names with one hash: they share the name
    } else if (map.Size() < NameMap::kMaxEntries && NewName(listing, i, dirFd, map, next, name)) {
      map.Add(listing.hashes[i], name);
    } else {
      name = Fcb{};  // no alias left: the entry is not shown
    }
  }
}

int64_t Listing::FindHash(uint64_t hash) {
  if (byHash_.size() != items.size()) {
    byHash_.resize(items.size());
    for (uint32_t i = 0; i < byHash_.size(); ++i) byHash_[i] = i;
    std::sort(byHash_.begin(), byHash_.end(),
              [this](uint32_t a, uint32_t b) { return hashes[a] < hashes[b]; });
  }
  auto it = std::lower_bound(byHash_.begin(), byHash_.end(), hash,
                             [this](uint32_t i, uint64_t h) { return hashes[i] < h; });
  if (it == byHash_.end() || hashes[*it] != hash) return -1;
  if (it + 1 != byHash_.end() && hashes[*(it + 1)] == hash) return -1;
  return *it;
}

}  // namespace pc
