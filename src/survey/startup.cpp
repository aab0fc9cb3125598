// Start-up, the main command loop and shut-down of the survey program.
#include "survey/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <new>

#include "colourrecord/colourrecord.h"
#include "platform/core/account.h"
#include "survey/account.h"
#include "survey/mainscreen.h"
#include "survey/scan.h"
#include "survey/titlescreen.h"
#include "ui/kit.h"
#include "ui/listbrowser.h"

namespace survey {

namespace {

constexpr int64_t kMemoryNeeded = 3036;
constexpr char kAllOption[] = "--all";
constexpr char kLimitsNone[] = "none";
constexpr char kLongNamesOption[] = "--long-names";
constexpr int16_t kKeyEsc = listkey::Esc, kKeyEnter = listkey::Enter, kKeyF1 = listkey::F1,
                  kKeyF2 = listkey::F2, kKeyF3 = listkey::F3, kKeyF4 = listkey::F4,
                  kKeyF6 = listkey::F6;

// Cursor position and shape as the user left them, the screen kept for the
// end and the cursor hidden.
void SaveUserScreen(Program& p) {
  const uint16_t shape = pc::GetCursorShape(p.m);
  p.SavedCursor = {p.m.cursor.col, p.m.cursor.row, static_cast<uint8_t>(shape >> 8),
                   static_cast<uint8_t>(shape & 0xFF)};
  su::SaveScreen(p.su, p.UserScreen);
  su::HideCursor(p.su);
}

// On a colour screen the colour record sets the colour set and the shared
// colours; an unreadable record ends the program.  On monochrome all slots
// stay 0.
void LoadColours(Program& p) {
  if (p.MonochromeScreen) return;
  if (!DecodeColourRecord(ReadOwnColourRecord(), p.colours)) {
    pc::WriteLn(p.m, "illegal colorset");
    pc::Exit(p.m, 0, "illegal colorset");
  }
  p.su.colours.NormalFg = static_cast<int16_t>(p.colours.slot[1]);
  p.su.colours.HintBg = static_cast<int16_t>(p.colours.slot[2]);
  p.su.colours.NormalBg = static_cast<int16_t>(p.colours.slot[3]);
}

// The start drive: the first letter of the current directory.
void NoteStartDrive(Program& p) {
  std::string dir;
  p.m.dos.GetCurrentDirectory(0, dir);
  p.StartDrive = dir.empty() ? p.m.dos.CurrentDrive() : dir[0];
  p.SurveyDrive = p.StartDrive;
}

// A DOS error in plain words, for the messages that end the program.
std::string ErrorInWords(uint16_t error) {
  switch (error) {
    case pc::doserr::FileNotFound: return "file not found";
    case pc::doserr::PathNotFound: return "path not found";
    case pc::doserr::AccessDenied: return "access denied";
    case pc::doserr::InvalidHandle: return "invalid handle";
    case pc::doserr::NotEnoughMemory: return "not enough memory";
    case pc::doserr::InvalidDrive: return "invalid drive";
    default: return "error #" + std::to_string(error);
  }
}

// Shows a notice about the finished scan on the hint line, sounds the
// notice tone and waits for any key.
void ScanNotice(Program& p, const std::string& text) {
  su::ShowHintLine(p.su, text);
  su::Tone(p.su, 122, 222);
  pc::BiosReadKey(p.m);
}

// The notice for the directories whose listing failed.
std::string UnreadableNotice(int count) {
  return std::to_string(count) + (count == 1 ? " directory" : " directories") +
         " could not be read - hit ENTER";
}

// Ends the program (exit code 1, terminal given back) when the drive's root
// gave no listing at all: an empty map would pass for an empty drive.  The
// host directory is named where the machine still knows it.
void StopUnlessRootListed(Program& p, uint16_t rootError) {
  if (rootError == pc::doserr::Ok) return;
  const std::string drive = std::string(1, p.SurveyDrive) + ":";
  std::string where = pc::ShownHostText(p.m.dos.HostPathOf(drive + "\\"));
  if (where.empty()) where = std::string("drive ") + p.SurveyDrive;
  pc::Exit(p.m, 1, "cannot read " + where + ": " + ErrorInWords(rootError));
}

// Walks the survey drive into the tables.  Running out of memory anywhere in
// the walk ends the program: a partial map must not pass for a whole one.
void WalkDrive(Program& p, ScanState& s) {
  try {
    ScanDirectory(s, std::string(1, p.SurveyDrive) + ":", "\\*.*", pc::attr::Any);
  } catch (const std::bad_alloc&) {
    pc::Exit(p.m, 1, "not enough memory to scan the whole drive");
  }
}

}  // namespace

void ScanDrive(Program& p, DirLister& lister) {
  pc::GotoXY(p.m, 1, 1);
  ScanState s{p, lister};
  WalkDrive(p, s);
  StopUnlessRootListed(p, s.rootError);
  pc::Window(p.m, 1, 1, pc::kCols, pc::kRows);
  if (p.dirs.Count >= TableBound(p, kMaxDirs)) {
    TellOnce(p, "map bound",
             "the map holds the first " + su::IntToGroupedText(kMaxDirs) + " directories of " +
                 ShownHostPath(p, std::string(1, p.SurveyDrive) + ":") + kAllShowsThem);
    ScanNotice(p, "Too many files - not all will be considered - hit ENTER");
  }
  if (s.unreadable > 0) ScanNotice(p, UnreadableNotice(s.unreadable));
  int64_t total = 0, free = 0;
  p.m.dos.DiskSpace(0, total, free);
  ComputePercentages(p.dirs, total);
  FinishTreeLines(p.dirs);
}

namespace {

// With the wait flag set, the title screen stays until Enter.
void WaitForEnter(Program& p) {
  if (p.colours.slot[13] <= 0) return;
  pc::TextColor(p.m, 15);
  pc::TextBackground(p.m, 0);
  su::CentreText(p.su, "hit ENTER to Continue...", 24);
  pc::ReadLn(p.m);
}

// The extension sequence for the highlighted row.
ExtensionOutcome RunExtension(Program& p, const MainCommands& commands, int32_t row) {
  ShowStandby(p);
  const std::string mask = FullPath(p.dirs, row) + "\\*.*";
  if (!commands.Extension) return ExtensionOutcome::Closed;
  return commands.Extension(p, row, mask);
}

// The map's list window.
ListSession MapSession(const Program& p) {
  return {kMapList, kMapTop, kMapLeft, kMapWidth, static_cast<int16_t>(MapLines(p.dirs))};
}

// One call of the list on the map rows, with the cursor on a cell in the
// normal colours so the rows keep them.
ListAnswer CallList(Program& p, ListSession& s, ListMode mode) {
  pc::SetCursorPos(p.m, 1, 1);
  return RunList(p.m, s, MapRows(p), mode);
}

// The bar on map row row, that row shown: where it is when it is in
// view, else on the window's first line, the last lines filled.
void PutBarOn(Program& p, ListSession& s, int32_t row) {
  // The row the bar leaves goes back to the colours the list takes as
  // normal, those under the cursor at (1, 1) (see CallList).
  pc::SetCursorPos(p.m, 1, 1);
  const uint8_t normal = pc::AttrUnderCursor(p.m);
  for (int i = 0; i < s.Width; ++i) p.m.screen.Attr(s.Left + i, s.Top + s.BarRow) = normal;
  if (row >= s.First && row < s.First + s.Height) {
    s.BarRow = static_cast<int16_t>(row - s.First);
    return;
  }
  s.First = std::max(1, std::min<int32_t>(row, p.dirs.Count - s.Height + 1));
  s.BarRow = static_cast<int16_t>(row - s.First);
}

// Runs the command of the key the list returned, or the extension window
// again when the last one asked to be reopened.
ExtensionOutcome Dispatch(Program& p, const MainCommands& commands, const ListAnswer& a,
                          ExtensionOutcome last) {
  if (a.Item > 0) {
    const std::function<void(Program&)>* command = a.Key == kKeyF1   ? &commands.Help
                                                   : a.Key == kKeyF4 ? &commands.PieChart
                                                   : a.Key == kKeyF3 ? &commands.Duplicates
                                                   : a.Key == kKeyF2 ? &commands.Summary
                                                                     : nullptr;
    if (command && *command) (*command)(p);
  }
  if ((a.Item > 0 && a.Key == kKeyEnter) || last == ExtensionOutcome::Reopen)
    return RunExtension(p, commands, a.Item);
  return ExtensionOutcome::Closed;
}

}  // namespace

MainCommands DefaultCommands() {
  MainCommands c;
  c.Help = c.PieChart = c.Duplicates = c.Summary = [](Program&) {};
  c.Extension = [](Program& p, int, const std::string&) {
    ShowMainHint(p);
    return ExtensionOutcome::Closed;
  };
  return c;
}

int64_t LargestFreeBlock(int64_t want) {
  void* block = std::malloc(static_cast<size_t>(want));
  if (!block) return 0;
  std::free(block);
  return want;
}

void CheckMemory(pc::Machine& m, int64_t largest) {
  if (largest >= kMemoryNeeded) return;
  const std::string message = "not enough memory available need " +
                              std::to_string(kMemoryNeeded - largest) + " bytes!";
  pc::WriteLn(m, message);
  pc::Exit(m, 0, message);
}

void ChooseDrive(Program& p, const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(args[0][0])));
  pc::SearchRec rec;
  if (p.m.dos.FindFirst(std::string(1, letter) + ":\\*.*", pc::attr::Any, rec) != pc::doserr::Ok) return;
  p.SurveyDrive = letter;
  pc::KitSelectDrive(p.m.dos, letter);
  if (!pc::KitDriveReady(p.m.dos, letter)) p.SurveyDrive = p.StartDrive;
}

namespace {

// Takes option off the front of args into rest; true when it was there.
bool TakeLeadingOption(const std::vector<std::string>& args, std::string_view option,
                       std::vector<std::string>& rest) {
  const bool taken = !args.empty() && args.front() == option;
  rest.assign(args.begin() + (taken ? 1 : 0), args.end());
  return taken;
}

}  // namespace

LimitsChoice ChooseLimits(const std::vector<std::string>& args, const char* setting) {
  LimitsChoice choice;
  choice.lifted = TakeLeadingOption(args, kAllOption, choice.args);
  const std::string value = setting ? setting : "";
  if (value == kLimitsNone) choice.lifted = true;
  else if (!value.empty())
    choice.error = "CVSU_LIMITS: unknown value " + pc::ShownHostText(value) + " (want none)";
  return choice;
}

NamesChoice ChooseNames(const std::vector<std::string>& args, const char* setting) {
  NamesChoice choice;
  choice.longNames = TakeLeadingOption(args, kLongNamesOption, choice.args);
  const std::string value = setting ? setting : "";
  if (value == "long") choice.longNames = true;
  else if (!value.empty() && value != "short")
    choice.error =
        "CVSU_NAMES: unknown value " + pc::ShownHostText(value) + " (want long or short)";
  return choice;
}

void StartUp(Program& p, const std::vector<std::string>& args) {
  const LimitsChoice limits = ChooseLimits(args, std::getenv("CVSU_LIMITS"));
  if (!limits.error.empty()) pc::Exit(p.m, 2, limits.error);
  p.LimitsLifted = limits.lifted;
  const NamesChoice names = ChooseNames(limits.args, std::getenv("CVSU_NAMES"));
  if (!names.error.empty()) pc::Exit(p.m, 2, names.error);
  p.LongNames = names.longNames;
  SaveUserScreen(p);
  p.MonochromeScreen = p.m.crtcPort != pc::kColourCrtc;
  pc::KitSearchPath(p.m.dos, p.m.pathVariable, "show.com", p.ShowProgramPath);
  DrawTitleScreen(p);
  LoadColours(p);
  NoteStartDrive(p);
  ChooseDrive(p, names.args);
  DosLister lister(p.m.dos);
  ScanDrive(p, lister);
  WaitForEnter(p);
  DrawMainScreen(p);
}

void MainLoop(Program& p, const MainCommands& commands) {
  ListSession s = MapSession(p);
  ExtensionOutcome last = ExtensionOutcome::Closed;
  ListAnswer a;
  do {
    // A window reopened draws the map first, as its bar stood, without a key.
    a = CallList(p, s, last == ExtensionOutcome::Reopen ? ListMode::DrawOnly : ListMode::Browse);
    last = Dispatch(p, commands, a, last);
    if (a.Item > 0 && a.Key == kKeyF6 && commands.Changes) {
      const int32_t row = commands.Changes(p);
      if (row > 0) PutBarOn(p, s, row);
    }
    // A key without a character (Del) answers as Esc does, but with a row.
  } while (!(a.Key == kKeyEsc && a.Item == 0));
}

void ShowStandby(Program& p) {
  const uint8_t attribute = p.m.text.attr;
  UseStandbyColours(p);
  pc::GotoXY(p.m, 32, 25);
  pc::Write(p.m, "   Standby...   ");
  p.m.text.attr = attribute;
}

void UseStandbyColours(Program& p) {
  pc::TextColor(p.m, su::colour::Blink + su::colour::White);
  pc::TextBackground(p.m, su::colour::Black);
}

void ShutDown(Program& p) {
  su::RestoreScreen(p.su, p.UserScreen);
  su::UnderlineCursor(p.su);
  pc::SetCursorPos(p.m, p.SavedCursor.col, p.SavedCursor.row);
  if (p.SurveyDrive != p.StartDrive) pc::KitSelectDrive(p.m.dos, p.StartDrive);
  pc::Exit(p.m, 0);
}

void RunSurvey(pc::Machine& m, const std::vector<std::string>& args,
               const MainCommands& commands) {
  su::ScreenUtil shared;
  su::InitScreenUtil(shared, m);
  CheckMemory(m, LargestFreeBlock(kMemoryNeeded));
  auto p = std::make_unique<Program>(m);
  p->su = shared;
  StartUp(*p, args);
  MainLoop(*p, commands);
  ShutDown(*p);
}

}  // namespace survey
