// Saving the reports' text files through a temporary file, and the message
// for a save that failed.
#include "reports/savetext.h"

#include <cstdio>

#include "screenutil/screenutil.h"
#include "survey/account.h"

namespace reports {

namespace {

constexpr int kTempNames = 100;

// A name in dir that no entry has yet ("CVSU0000.$$$" and on), so making
// the temporary file can never truncate a file of the user's.
uint16_t FreeTempName(pc::DosFileSystem& dos, const std::string& dir, std::string& path) {
  for (int i = 0; i < kTempNames; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "CVSU%04d.$$$", i);
    path = dir + name;
    pc::SearchRec rec;
    const uint16_t err = dos.FindFirst(path, pc::attr::Any, rec);
    if (err == pc::doserr::NoMoreFiles || err == pc::doserr::FileNotFound) return pc::doserr::Ok;
    if (err != pc::doserr::Ok) return err;
  }
  return pc::doserr::AccessDenied;
}

// Writes, commits and closes the open file; the first error, if any.
uint16_t WriteAndClose(pc::DosFileSystem& dos, uint16_t handle, std::string_view content) {
  uint16_t err = pc::WriteAll(dos, handle, content.data(), static_cast<uint32_t>(content.size()));
  if (err == pc::doserr::Ok) err = dos.Commit(handle);
  const uint16_t closeErr = dos.Close(handle);
  return err != pc::doserr::Ok ? err : closeErr;
}

}  // namespace

uint16_t SaveTextFile(pc::DosFileSystem& dos, const std::string& dir, const std::string& name,
                      std::string_view content) {
  std::string temp;
  uint16_t err = FreeTempName(dos, dir, temp);
  if (err != pc::doserr::Ok) return err;
  uint16_t handle = 0;
  err = dos.Create(temp, handle);
  if (err != pc::doserr::Ok) return err;
  err = WriteAndClose(dos, handle, content);
  if (err == pc::doserr::Ok) err = dos.Rename(temp, dir + name, true);
  if (err != pc::doserr::Ok) dos.Delete(temp);
  return err;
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

void TellSaveFailed(survey::Program& p, std::string_view name, uint16_t code) {
  su::ScreenImage screen;
  su::SaveScreen(p.su, screen);
  const pc::TextState text = p.m.text;
  const pc::Cursor cursor = p.m.cursor;
  pc::Window(p.m, 1, 1, pc::kCols, pc::kRows);  // the caller may have a window open
  su::ShowHintLine(p.su, std::string(name) + " not saved: " + SaveErrorWords(code) +
                             " - hit any key");
  pc::BiosReadKey(p.m);
  su::RestoreScreen(p.su, screen);
  p.m.text = text;
  p.m.cursor = cursor;
}

}  // namespace reports
