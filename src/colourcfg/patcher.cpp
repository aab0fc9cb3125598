// Opening CVSU.EXE and rewriting the digits of its colour record in place.
#include "colourcfg/patcher.h"

#include <string>
#include <vector>

#include "colourrecord/colourrecord.h"

namespace colourcfg {

namespace {

// Shows a failure (after clearing the screen when asked), sets the cursor
// back and ends the program; the message stays on standard error once the
// terminal is given back.
[[noreturn]] void Fail(pc::Machine& m, su::ScreenUtil& su, bool clear,
                       const std::vector<std::string>& lines) {
  if (clear) pc::ClrScr(m);
  std::string message;
  for (const std::string& line : lines) {
    pc::WriteLn(m, line);
    message += (message.empty() ? "" : "\n") + line;
  }
  su::UnderlineCursor(su);
  pc::Exit(m, 0, message);
}

std::string IoError(uint16_t code, const char* doing) {
  return "IoError " + std::to_string(code) + " trying to " + doing + " CVSU.EXE";
}

// The first bytes of the file, and its length.
uint16_t ReadStart(pc::DosFileSystem& dos, uint16_t handle, std::string& bytes, int64_t& size) {
  int64_t pos = 0;
  if (const uint16_t err = dos.Seek(handle, 0, pc::SeekFrom::End, size)) return err;
  if (const uint16_t err = dos.Seek(handle, 0, pc::SeekFrom::Start, pos)) return err;
  bytes.assign(kPatchBufferSize, '\0');
  uint32_t done = 0;
  if (const uint16_t err = dos.Read(handle, bytes.data(), kPatchBufferSize, done)) return err;
  bytes.resize(done);
  return pc::doserr::Ok;
}

// Writes the digits at offset, makes them durable and closes the file.
uint16_t WriteAt(pc::DosFileSystem& dos, TargetFile& file, int64_t offset,
                 std::string_view digits) {
  int64_t pos = 0;
  uint16_t err = dos.Seek(file.handle, offset, pc::SeekFrom::Start, pos);
  if (!err) err = pc::WriteAll(dos, file.handle, digits.data(), static_cast<uint32_t>(digits.size()));
  if (!err) err = dos.Commit(file.handle);
  const uint16_t closed = dos.Close(file.handle);
  file.open = false;
  return err ? err : closed;
}

}  // namespace

PatchResult WriteRecordDigits(pc::DosFileSystem& dos, TargetFile& file, std::string_view digits) {
  std::string bytes;
  int64_t size = 0;
  if (const uint16_t err = ReadStart(dos, file.handle, bytes, size))
    return {PatchOutcome::ReadFailed, err};
  const long at = survey::FindRecordMarker(bytes);
  const int64_t digitsAt = at + survey::kRecordMarkerLength;
  if (at < 0 || digitsAt + static_cast<int64_t>(digits.size()) > size) {
    dos.Close(file.handle);
    file.open = false;
    return {PatchOutcome::NoRecord, 0};
  }
  // The user may have put a new CVSU.EXE in place while the screens were
  // open; the old file, no longer the program, is then left alone.  A file
  // put in place between this look and the write below would still miss
  // the digits, but never lose any bytes of its own.
  if (dos.StillNamed(kTargetName, file.handle) != pc::doserr::Ok) {
    dos.Close(file.handle);
    file.open = false;
    return {PatchOutcome::Replaced, pc::doserr::AccessDenied};
  }
  if (const uint16_t err = WriteAt(dos, file, digitsAt, digits))
    return {PatchOutcome::WriteFailed, err};
  return {};
}

void OpenTargetFile(pc::Machine& m, su::ScreenUtil& su, TargetFile& file) {
  const uint16_t err = m.dos.Open(kTargetName, pc::OpenMode::ReadWrite, file.handle);
  if (err == pc::doserr::Ok) {
    file.open = true;
    return;
  }
  if (err == pc::doserr::FileNotFound)
    Fail(m, su, true, {"CVSU.EXE is not in the current directory. Cannot Customize."});
  Fail(m, su, true, {IoError(err, "open")});
}

void PatchExecutable(pc::Machine& m, su::ScreenUtil& su, TargetFile& file,
                     std::string_view digits) {
  const PatchResult r = WriteRecordDigits(m.dos, file, digits);
  switch (r.outcome) {
    case PatchOutcome::Done: return;
    case PatchOutcome::ReadFailed: Fail(m, su, true, {IoError(r.error, "read")});
    case PatchOutcome::NoRecord:
      Fail(m, su, true, {"Incorrect version of CVSU", "", "Cannot change colors..."});
    case PatchOutcome::Replaced: Fail(m, su, true, {IoError(r.error, "open")});
    case PatchOutcome::WriteFailed: Fail(m, su, false, {IoError(r.error, "write")});
  }
}

}  // namespace colourcfg
