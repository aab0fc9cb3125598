// DOS file services: searches, files and the public face of DosFileSystem.
#include "platform/core/dos.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>

#include "platform/core/dos_impl.h"

namespace pc {

using dosname::Fcb;

namespace {

// Splits "C:\DIR\*.*" into "C:\DIR\" and "*.*".
void SplitMask(std::string_view pathMask, std::string_view& dir, std::string_view& mask) {
  // The cut falls after the last "\" or "/": "C:\DIR\*.*" splits into "C:\DIR\" and "*.*". With no
  // separator, a drive prefix is kept as the directory ("C:*.*" gives "C:" and "*.*"). Otherwise
  // the directory is empty ("*.*").
  size_t cut = pathMask.find_last_of("\\/");
  if (cut != std::string_view::npos) ++cut;
  else cut = (pathMask.size() >= 2 && pathMask[1] == ':') ? 2 : 0;
  dir = pathMask.substr(0, cut);
  mask = pathMask.substr(cut);
}

// Runs a service, turning any exception into a DOS error code.
template <typename F>
uint16_t Guarded(F&& f) noexcept {
  // The wrapper is noexcept, so no exception reaches the caller. An allocation failure becomes 8
  // and any other exception becomes 5.
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return doserr::NotEnoughMemory;
  } catch (...) {
    return doserr::AccessDenied;
  }
}

// Runs a service that gives text; empty on any exception.
template <typename F>
std::string GuardedText(F&& f) noexcept {
  // An exception gives the same empty string as a path that names nothing, so callers cannot tell
  // the two apart.
  try {
    return f();
  } catch (...) {
    return {};
  }
}

}  // namespace

// ---- Searches --------------------------------------------------------------

// Lists the directory at (a step of the walk, whose level search holds: 0
// is the drive's root) with the mask and attribute mask, and keeps the
// search for rec.
uint16_t DosFileSystemImpl::ListInto(DirAt& at, std::string_view maskText, uint8_t attrMask,
                                     Search&& search, SearchRec& rec) {
  Fcb pattern;
  // A search for the volume label alone (attrMask exactly 0x08) and a mask that does not parse
  // both give 18 before the directory is touched.
  if (attrMask == attr::VolumeId || !dosname::ParseMask(maskText, pattern))
    return doserr::NoMoreFiles;
  int err = 0;
  // The flag is true when every character of the parsed pattern is '?', and it is handed to Fresh.
  const bool everything = std::all_of(pattern.begin(), pattern.end(), [](char c) { return c == '?'; });
  const std::shared_ptr<Listing> listing = walk.Fresh(at, err, everything);
  // When no listing comes back, the host error is turned into a DOS code, with 3 as the fallback.
  if (!listing) return DosErrorOf(err, doserr::PathNotFound);
  // The last flag tells CollectEntries whether this directory is the drive's root (level 0).
  CollectEntries(at, *listing, pattern, attrMask, search.level == 0, search.items);
  // Swapping with an empty vector releases the stats' memory, which clear() would keep. The
  // listing itself stays shared with the search.
  std::vector<Listing::EntryStat>().swap(listing->stats);  // only this search needs them
  // An empty result stores no search, so rec keeps the handle its caller left, which is 0 from
  // both callers.
  if (search.items.empty()) return doserr::NoMoreFiles;
  search.listing = listing;
  // The drive, device and inode are recorded so that FindFirstBelow can check, through walk.Holds,
  // that the walk still stands at this directory.
  search.drive = walk.DriveLetter(), search.dev = at.dev, search.ino = at.ino;
  // The store takes ownership of the search and gives its handle. Next then fills rec with the
  // first entry.
  rec.handle = searches_.Store(std::move(search));
  return searches_.Next(rec);
}

uint16_t DosFileSystemImpl::FindFirst(std::string_view pathMask, uint8_t attrMask,
                                      SearchRec& rec) {
  // Any search rec already walks is ended first. The handle is cleared so that every failure below
  // leaves rec with no search.
  searches_.End(rec.handle);  // a search record holds one search
  rec.handle = 0;
  std::string_view dirText, maskText;
  SplitMask(pathMask, dirText, maskText);
  Drive* drive = nullptr;
  std::vector<std::string> parts;
  // A path that does not parse gives 3, whatever the reason.
  if (Parse(dirText, drive, parts) != 0) return doserr::PathNotFound;
  DirAt* at = nullptr;
  // The walk covers all components, and its error code is returned as is.
  if (const uint16_t err = walk.Walk(*drive, parts, parts.size(), at)) return err;
  Search search;
  // The level counts the components below the root, so it is 0 for a search at the drive's root.
  search.level = parts.size();
  return ListInto(*at, maskText, attrMask, std::move(search), rec);
}

// The parent's directory is the step of the kept walk it was listed from;
// the walk is cut back to it (a scan has finished what lay below) and goes
// one step down.  The directories are reached by their descriptors, so the
// cost does not grow with the depth.
uint16_t DosFileSystemImpl::FindFirstBelow(const SearchRec& parent, std::string_view subdir,
                                           std::string_view mask, uint8_t attrMask,
                                           SearchRec& rec) {
  // The parent's search must still be open in the store.
  const Search* up = searches_.Find(parent.handle);
  if (up == nullptr) return doserr::PathNotFound;
  const size_t level = up->level;
  Drive* drive = DriveOf(up->drive);
  // Everything needed from up is read before End below, because rec may be parent, and ending its
  // search would leave up dangling.
  const bool onWalk = drive != nullptr && walk.Holds(up->drive, level, up->dev, up->ino);
  searches_.End(rec.handle);  // rec may be parent itself
  rec.handle = 0;
  // This check comes after rec's old search has ended, so even this failure leaves rec with no
  // search.
  if (!onWalk) return doserr::PathNotFound;
  DirAt* at = nullptr;
  // The walk goes from the parent's level one step down into subdir.
  if (const uint16_t err = walk.Below(*drive, level, subdir, at)) return err;
  Search search;
  search.level = level + 1;
  search.below = true;
  return ListInto(*at, mask, attrMask, std::move(search), rec);
}

// FindNext goes straight to the stored search that rec.handle names.
uint16_t DosFileSystemImpl::FindNext(SearchRec& rec) { return searches_.Next(rec); }

// ---- Files ------------------------------------------------------------------

uint16_t DosFileSystemImpl::Delete(std::string_view path) {
  DirAt* at = nullptr;
  std::string host;
  EntryInfo info;
  if (const uint16_t err = ResolvePath(path, at, host, info)) return err;
  // Directories and entries without the owner's write bit are refused with 5, which is how a
  // read-only file shows.
  if (S_ISDIR(info.mode) || (info.mode & S_IWUSR) == 0) return doserr::AccessDenied;
  // A failed removal is mapped to a DOS code, with 2 as the fallback.
  if (const int err = at->Vol().Remove(*at, host.c_str()))
    return DosErrorOf(err, doserr::FileNotFound);
  return doserr::Ok;
}

uint16_t DosFileSystemImpl::Open(std::string_view path, OpenMode mode, uint16_t& handle) {
  DirAt* at = nullptr;
  std::string host;
  EntryInfo info;
  if (const uint16_t err = ResolvePath(path, at, host, info)) return err;
  // Only regular files open. Any mode but Read also needs the owner's write bit.
  if (!S_ISREG(info.mode)) return doserr::AccessDenied;
  if (mode != OpenMode::Read && (info.mode & S_IWUSR) == 0) return doserr::AccessDenied;
  VolumeRef file;
  // false asks for no truncation, unlike Replace.
  if (const int err = at->Vol().OpenFile(*at, host.c_str(), mode, false, file))
    return DosErrorOf(err, doserr::FileNotFound);
  // The file table assigns the handle, and its result is the call's result.
  return files.Add(std::move(file), mode, handle);
}

// Truncates the existing file behind a DOS name in place.
uint16_t DosFileSystemImpl::Replace(const DirAt& at, const std::string& host, uint16_t& handle) {
  EntryInfo info;
  // The entry is checked again here, since it may have changed after the lookup.
  if (const int err = at.Vol().Stat(at, host.c_str(), info))
    return DosErrorOf(err, doserr::FileNotFound);
  if (!S_ISREG(info.mode) || (info.mode & S_IWUSR) == 0) return doserr::AccessDenied;
  VolumeRef file;
  // true truncates the existing file in place, opened read-write.
  if (const int err = at.Vol().OpenFile(at, host.c_str(), OpenMode::ReadWrite, true, file))
    return DosErrorOf(err, doserr::FileNotFound);
  return files.Add(std::move(file), OpenMode::ReadWrite, handle);
}

// Resolves the directory a new or replaced file goes in, and what its name
// means there now.  3 for a bad path or name, 5 for a drive's root or a
// directory in another mount.
uint16_t DosFileSystemImpl::PlaceNewName(std::string_view path, NewName& out) {
  std::vector<std::string> parts;
  if (Parse(path, out.drive, parts) != 0) return doserr::PathNotFound;
  // No components means the path names the drive's root, which cannot be a file name: 5.
  if (parts.empty()) return doserr::AccessDenied;
  // The last component must parse as a DOS name, or the result is 3.
  if (!dosname::ParseDosName(parts.back(), out.name)) return doserr::PathNotFound;
  // Only the parent directory is walked (size - 1 components).
  if (const uint16_t err = walk.Walk(*out.drive, parts, parts.size() - 1, out.at))
    return err;
  if (out.at->foreign) return doserr::AccessDenied;
  out.spelled = parts.back();
  // A trailing dot is dropped from the host spelling, so "NAME." is created as "NAME".
  if (out.spelled.back() == '.') out.spelled.pop_back();
  out.found = walk.Lookup(*out.at, parts.back(), out.host);
  // out.found keeps what the lookup gave. A missing name is success here because the name is free,
  // while any other lookup error is returned.
  return out.found == doserr::FileNotFound ? doserr::Ok : out.found;
}

// Makes the new name mean the host file now made under its spelling.
void DosFileSystemImpl::GiveNewName(const NewName& target) {
  // The listings learn that this DOS name now means the host file spelled as given.
  listings.Claim(*target.at, target.name, target.spelled);
}

// Makes a new file under the name as spelled, never over an entry of that
// host name: 80 when one is there.
uint16_t DosFileSystemImpl::CreateAt(const NewName& target, uint16_t& handle) {
  VolumeRef file;
  // EEXIST becomes 80, and any other error maps with 3 as the fallback.
  if (const int err = target.at->Vol().CreateFile(*target.at, target.spelled.c_str(), file))
    return err == EEXIST ? doserr::FileExists : DosErrorOf(err, doserr::PathNotFound);
  // The name is claimed only after the host file exists.
  GiveNewName(target);
  return files.Add(std::move(file), OpenMode::ReadWrite, handle);
}

uint16_t DosFileSystemImpl::Create(std::string_view path, uint16_t& handle) {
  NewName target;
  if (const uint16_t err = PlaceNewName(path, target)) return err;
  // An existing entry of that name is truncated in place rather than made anew.
  if (target.found == doserr::Ok) {
    const uint16_t replaced = Replace(*target.at, target.host, handle);
    // Only 2, meaning the entry vanished between lookup and stat, falls through to creating.
    if (replaced != doserr::FileNotFound) return replaced;  // else it went meanwhile
  }
  const uint16_t err = CreateAt(target, handle);
  // For Create, an entry that appeared meanwhile is reported as 5, not 80.
  return err == doserr::FileExists ? doserr::AccessDenied : err;
}

// ---- The public face -----------------------------------------------------------

DosFileSystem::DosFileSystem(const std::string& startDir, const std::string& drivesSetting)
    : impl_(std::make_unique<DosFileSystemImpl>(startDir, drivesSetting)) {}

DosFileSystem::~DosFileSystem() = default;

char DosFileSystem::CurrentDrive() const { return impl_->current; }

uint16_t DosFileSystem::SetCurrentDrive(char letter) {
  // Letter 0 is rejected here instead of meaning the current drive. The drive's own letter is
  // stored, not the argument.
  const Drive* d = letter == 0 ? nullptr : impl_->DriveOf(letter);
  if (d == nullptr) return doserr::InvalidDrive;
  impl_->current = d->letter;
  return doserr::Ok;
}

bool DosFileSystem::DriveValid(char letter) const {
  return letter != 0 && impl_->DriveOf(letter) != nullptr;
}

uint16_t DosFileSystem::GetCurrentDirectory(char drive, std::string& out) const {
  return Guarded([&]() -> uint16_t {
    const Drive* d = impl_->DriveOf(drive);
    if (d == nullptr) return doserr::InvalidDrive;
    out = std::string(1, d->letter) + ":\\";
    // With cwd {"UTIL","BIN"} on C: the result is "C:\UTIL\BIN". An empty cwd gives "C:\".
    for (size_t i = 0; i < d->cwd.size(); ++i) out += (i ? "\\" : "") + d->cwd[i];
    return doserr::Ok;
  });
}

uint16_t DosFileSystem::FindFirst(std::string_view pathMask, uint8_t attrMask, SearchRec& rec) {
  return Guarded([&] { return impl_->FindFirst(pathMask, attrMask, rec); });
}

uint16_t DosFileSystem::FindFirstBelow(const SearchRec& parent, std::string_view subdir,
                                       std::string_view mask, uint8_t attrMask, SearchRec& rec) {
  return Guarded([&] { return impl_->FindFirstBelow(parent, subdir, mask, attrMask, rec); });
}

uint16_t DosFileSystem::FindNext(SearchRec& rec) {
  return Guarded([&] { return impl_->FindNext(rec); });
}

uint16_t DosFileSystem::DiskSpace(char drive, int64_t& total, int64_t& free) const {
  const Drive* d = impl_->DriveOf(drive);
  if (d == nullptr) return doserr::InvalidDrive;
  // A failed Space maps to a DOS code, with 15 as the fallback.
  if (const int err = d->volume->Space(total, free)) return DosErrorOf(err, doserr::InvalidDrive);
  return doserr::Ok;
}

uint16_t DosFileSystem::Delete(std::string_view path) {
  return Guarded([&] { return impl_->Delete(path); });
}

uint16_t DosFileSystem::Open(std::string_view path, OpenMode mode, uint16_t& handle) {
  return Guarded([&] { return impl_->Open(path, mode, handle); });
}

uint16_t DosFileSystem::Create(std::string_view path, uint16_t& handle) {
  return Guarded([&] { return impl_->Create(path, handle); });
}

uint16_t DosFileSystem::CreateNew(std::string_view path, uint16_t& handle) {
  return Guarded([&] { return impl_->CreateNew(path, handle); });
}

uint16_t DosFileSystem::Read(uint16_t handle, void* buf, uint32_t count, uint32_t& done) {
  // done is zeroed first, so every failure reports 0 bytes read.
  done = 0;
  const OpenFile* f = impl_->files.Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  if (f->mode == OpenMode::Write) return doserr::AccessDenied;
  const int err = f->Vol().Read(f->file.Id(), buf, count, done);
  return err == 0 ? doserr::Ok : DosErrorOf(err, doserr::AccessDenied);
}

// Writing 0 bytes sets the file's length to the current position, as DOS does.
uint16_t DosFileSystem::Write(uint16_t handle, const void* buf, uint32_t count, uint32_t& done) {
  // done is zeroed first, and any error from the volume becomes 5, while done still counts the
  // bytes written. A short write with no error returns 0.
  done = 0;
  const OpenFile* f = impl_->files.Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  if (f->mode == OpenMode::Read) return doserr::AccessDenied;
  // A full disk stops it short: DOS reports the bytes written.
  return f->Vol().Write(f->file.Id(), buf, count, done) == 0 ? doserr::Ok : doserr::AccessDenied;
}

uint16_t DosFileSystem::Seek(uint16_t handle, int64_t offset, SeekFrom from, int64_t& pos) {
  const OpenFile* f = impl_->files.Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  // Any seek failure gives 25.
  return f->Vol().Seek(f->file.Id(), offset, from, pos) == 0 ? doserr::Ok : doserr::SeekError;
}

uint16_t DosFileSystem::Close(uint16_t handle) {
  return impl_->files.Close(handle, false);
}

uint16_t DosFileSystem::Commit(uint16_t handle) {
  const OpenFile* f = impl_->files.Of(handle);
  if (f == nullptr) return doserr::InvalidHandle;
  const int err = f->Vol().Sync(f->file.Id());
  return err == 0 ? doserr::Ok : DosErrorOf(err, doserr::AccessDenied);
}

uint16_t DosFileSystem::StillNamed(std::string_view path, uint16_t handle) {
  return Guarded([&]() -> uint16_t {
    const OpenFile* f = impl_->files.Of(handle);
    if (f == nullptr) return doserr::InvalidHandle;
    DirAt* at = nullptr;
    std::string host;
    // at and host are scratch outputs of NamesFile. Its code is the result.
    return impl_->NamesFile(path, *f, at, host);
  });
}

uint16_t DosFileSystem::HoldTemporary(std::string_view path, uint16_t handle) {
  return Guarded([&] { return impl_->HoldTemporary(path, handle); });
}

uint16_t DosFileSystem::DropTemporary(uint16_t handle) {
  return Guarded([&] { return impl_->DropTemporary(handle); });
}

uint16_t DosFileSystem::Rename(std::string_view from, std::string_view to, bool replace) {
  return Guarded([&] { return impl_->Rename(from, to, replace); });
}

uint16_t DosFileSystem::RelativeHostPath(std::string_view path, std::vector<std::string>& names) {
  return Guarded([&] { return impl_->RelativeHostPath(path, names); });
}

void DosFileSystem::Mount(char letter, std::unique_ptr<Volume> volume) {
  // The letter is uppercased before mounting. The cast to unsigned char keeps toupper defined for
  // bytes above 127.
  impl_->Mount(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))),
               std::move(volume));
}

std::string DosFileSystem::HostPathOf(std::string_view path) {
  return GuardedText([&] { return impl_->HostPathOf(path); });
}

std::string DosFileSystem::DosPathVariable(const std::string& hostPath) {
  return GuardedText([&] {
    std::string out;
    size_t pos = 0;
    // The host list is split on ':'. The loop runs while pos <= size, so a trailing or empty
    // segment is still visited, and pos = end + 1 ends it. For example, "/usr/bin:/bin" visits
    // "/usr/bin" and "/bin". Segments that convert to nothing are skipped, and the rest are joined
    // with ';'.
    while (pos <= hostPath.size()) {
      size_t end = hostPath.find(':', pos);
      if (end == std::string::npos) end = hostPath.size();
      const std::string dos = impl_->DosPathOfHost(hostPath.substr(pos, end - pos), true);
      if (!dos.empty()) out += (out.empty() ? "" : ";") + dos;
      pos = end + 1;
    }
    return out;
  });
}

std::string DosFileSystem::DosPathOfHost(const std::string& hostPath) {
  return GuardedText([&] { return impl_->DosPathOfHost(hostPath, false); });
}

uint16_t DosFileSystem::ProgramHostPath(std::string_view path, std::string& hostPath) {
  return Guarded([&] { return impl_->ProgramHostPath(path, hostPath); });
}

}  // namespace pc
