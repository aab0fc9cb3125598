// Handing a file to the viewer "show" found along PATH, and the report of
// a viewer that could not be started.
#include <cctype>

#include "details/windows.h"
#include "platform/core/dos_longpath.h"
#include "ui/kit.h"

namespace details {

namespace {

const std::string kTriedCom = "Unsuccessfully tried to execute \"show.com\"";
const std::string kTriedExe = "Unsuccessfully tried to execute \"show.exe\"";

// Clears the screen and tells which program failed on which file and why;
// waits for Enter.
void ErrorReport(survey::Program& p, const std::string& title, const std::string& program,
                 const std::string& commandLine, uint16_t err) {
  pc::ClrScr(p.m);
  pc::WriteLn(p.m, title);
  pc::WriteLn(p.m, "in " + program + " for " + commandLine);
  pc::WriteLn(p.m, "Dos error = " + std::to_string(err));
  pc::WriteLn(p.m);
  pc::WriteLn(p.m);
  pc::WriteLn(p.m, "Hit enter to continue.");
  pc::ReadLn(p.m);
}

// The file's path as the report names it: its long path when long names
// are shown (and the DOS services give it), else the DOS path.
std::string ReportedPath(survey::Program& p, const std::string& path) {
  std::string longPath;
  if (!p.LongNames || pc::LongPathOf(p.m.dos, path, longPath) != pc::doserr::Ok) return path;
  return su::ShownHostName(longPath);
}

// Runs the viewer found along PATH on the file; reports a failed start.
void RunViewer(survey::Program& p, const std::string& title, const std::string& program,
               const std::string& commandLine) {
  const uint16_t err = pc::ExecAlongPath(p.m, program, commandLine, p.SurveyDrive);
  if (err != pc::doserr::Ok) ErrorReport(p, title, program, ReportedPath(p, commandLine), err);
}

// True when path begins with a drive letter and a colon.
bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

}  // namespace

void BrowseFile(Details& d, const std::string& path) {
  survey::Program& p = d.p;
  std::string viewer;
  if (pc::KitSearchProgram(p.m.dos, p.m.pathVariable, "show.com", p.SurveyDrive, viewer)) {
    RunViewer(p, kTriedCom, viewer, path);
  } else if (!p.ShowProgramPath.empty()) {
    // The path found at start-up carries its drive already.
    const std::string program = HasDrive(p.ShowProgramPath)
                                    ? p.ShowProgramPath
                                    : std::string(1, p.StartDrive) + ":" + p.ShowProgramPath;
    RunViewer(p, kTriedCom, program, path);
  } else if (pc::KitSearchProgram(p.m.dos, p.m.pathVariable, "show.exe", p.SurveyDrive, viewer)) {
    RunViewer(p, kTriedExe, viewer, path);
  } else {
    pc::ClrScr(p.m);
    pc::WriteLn(p.m, "Could not locate show.com along path");
    pc::ReadLn(p.m);
  }
}

}  // namespace details
