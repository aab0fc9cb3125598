// Saving the reports' text files through a temporary file, and the message
// for a save that failed.
#include "reports/savetext.h"

#include <cstdio>

#include "screenutil/screenutil.h"
#include "survey/account.h"

namespace reports {

namespace {

constexpr int kTempNames = 100;

std::string TempName(const std::string& dir, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "CVSU%04d.$$$", i);
  return dir + name;
}

// A temporary file of this program's own, open and held (see
// HoldTemporary): made under the first free name ("CVSU0000.$$$" and on),
// so that no file there, another program's live temporary file least of
// all, is ever touched.  A name taken between the look and the making is
// passed over like any taken one.
uint16_t MakeTempFile(pc::DosFileSystem& dos, const std::string& dir, std::string& path,
                      uint16_t& handle) {
  for (int i = 0; i < kTempNames; ++i) {
    path = TempName(dir, i);
    const uint16_t err = dos.CreateNew(path, handle);
    if (err == pc::doserr::FileExists) continue;
    if (err != pc::doserr::Ok) return err;
    const uint16_t held = dos.HoldTemporary(path, handle);
    if (held == pc::doserr::Ok || held == pc::doserr::InvalidFunction) return pc::doserr::Ok;
    dos.Close(handle);  // taken over at once by a save that thought it left over: theirs now
  }
  return pc::doserr::FileExists;
}

// When every name is taken: the first temporary file that no program holds
// locked is the leftover of a run that was killed; it is taken over and
// emptied, so that leftovers never use the names up.
uint16_t TakeOverLeftover(pc::DosFileSystem& dos, const std::string& dir, std::string& path,
                          uint16_t& handle) {
  for (int i = 0; i < kTempNames; ++i) {
    path = TempName(dir, i);
    if (dos.Open(path, pc::OpenMode::ReadWrite, handle) != pc::doserr::Ok) continue;
    uint32_t done = 0;
    if (dos.HoldTemporary(path, handle) == pc::doserr::Ok &&
        dos.Write(handle, "", 0, done) == pc::doserr::Ok)  // cuts it at its start
      return pc::doserr::Ok;
    dos.Close(handle);
  }
  return pc::doserr::AccessDenied;
}

// Writes and commits the whole content; the first error, if any.
uint16_t WriteAndCommit(pc::DosFileSystem& dos, uint16_t handle, std::string_view content) {
  const uint16_t err =
      pc::WriteAll(dos, handle, content.data(), static_cast<uint32_t>(content.size()));
  return err != pc::doserr::Ok ? err : dos.Commit(handle);
}

}  // namespace

// The temporary file stays open, and so locked, until it has its final
// name: until then no other save may take it for a leftover.
uint16_t SaveTextFile(pc::DosFileSystem& dos, const std::string& dir, const std::string& name,
                      std::string_view content) {
  const std::string target = dir + name;
  std::string temp;
  uint16_t handle = 0;
  uint16_t err = MakeTempFile(dos, dir, temp, handle);
  if (err == pc::doserr::FileExists) err = TakeOverLeftover(dos, dir, temp, handle);
  if (err != pc::doserr::Ok) return err;
  err = WriteAndCommit(dos, handle, content);
  if (err == pc::doserr::Ok) err = dos.Rename(temp, target, true);
  if (err != pc::doserr::Ok) {
    dos.DropTemporary(handle);
    return err;
  }
  dos.Close(handle);  // the data is committed: a close cannot lose it now
  return pc::doserr::Ok;
}

std::string SaveErrorWords(uint16_t code) {
  switch (code) {
    case pc::doserr::PathNotFound: return "path not found";
    case pc::doserr::TooManyOpenFiles: return "too many open files";
    case pc::doserr::AccessDenied: return "access denied";
    case pc::doserr::InvalidDrive: return "invalid drive";
    case pc::doserr::DiskFull: return "disk full";
    default: return "DOS error " + std::to_string(code);
  }
}

void AccountForSave(survey::Program& p, const std::string& dir, const std::string& name,
                    uint16_t err) {
  const std::string shown = survey::ShownHostPathIn(p, dir, name);
  if (err == pc::doserr::Ok) survey::Tell(p, "wrote " + shown);
  else survey::Tell(p, "could not write " + shown + ": " + SaveErrorWords(err));
}

namespace {

// The text on the hint line until a key is hit; the screen back as it was.
void TellOnHintLine(survey::Program& p, const std::string& message) {
  su::ScreenImage screen;
  su::SaveScreen(p.su, screen);
  const pc::TextState text = p.m.text;
  const pc::Cursor cursor = p.m.cursor;
  pc::Window(p.m, 1, 1, pc::kCols, pc::kRows);  // the caller may have a window open
  su::ShowHintLine(p.su, message);
  pc::BiosReadKey(p.m);
  su::RestoreScreen(p.su, screen);
  p.m.text = text;
  p.m.cursor = cursor;
}

}  // namespace

void TellSaveFailed(survey::Program& p, std::string_view name, uint16_t code) {
  TellOnHintLine(p, std::string(name) + " not saved: " + SaveErrorWords(code) + " - hit any key");
}

void TellSavedElsewhere(survey::Program& p, std::string_view path) {
  if (p.SaveDirTold) return;
  p.SaveDirTold = true;
  TellOnHintLine(p, "Saved as " + std::string(path) + ": the scan is read-only - hit any key");
}

}  // namespace reports
