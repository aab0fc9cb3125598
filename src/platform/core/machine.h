// The virtual PC the programs run on: text screen, text driver, video BIOS,
// keyboard, clock, speaker, DOS file services and the backend that shows it
// all (a terminal, or nothing at all in headless runs).
//
// A Machine is a plain struct of state handed to every routine that needs
// the PC; each test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/account.h"
#include "platform/core/dos.h"
#include "platform/core/trash.h"

namespace pc {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kScreenBytes = kCols * kRows * 2;  // 4,000

// BIOS data word at 0040:0063: base port of the CRT controller.
constexpr uint16_t kColourCrtc = 0x3D4;
constexpr uint16_t kMonoCrtc = 0x3B4;
constexpr uint16_t kMonoStatusPort = 0x3BA;  // status port of a monochrome adapter

// BIOS key words: scan code in the high byte, character in the low byte.
namespace key {
constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, Tab = 0x0F09, ShiftTab = 0x0F00;
constexpr uint16_t Backspace = 0x0E08, Space = 0x3920;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t PgUp = 0x4900, PgDn = 0x5100, Home = 0x4700, End = 0x4F00;
constexpr uint16_t Ins = 0x5200, Del = 0x5300;
constexpr uint16_t CtrlHome = 0x7700, CtrlEnd = 0x7500, CtrlPgUp = 0x8400, CtrlPgDn = 0x7600;
constexpr uint16_t ShiftF1 = 0x5400;
constexpr uint16_t F(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }  // F1..F10
// The BIOS word of a printable US-layout character ('a' -> 0x1E61).
uint16_t ForChar(char c);
}  // namespace key

// The colour adapter's text memory: 25 rows of 80 (character, attribute).
struct Screen {
  std::array<uint8_t, kScreenBytes> bytes{};
  uint8_t& Char(int col, int row) { return bytes[((row - 1) * kCols + (col - 1)) * 2]; }
  uint8_t& Attr(int col, int row) { return bytes[((row - 1) * kCols + (col - 1)) * 2 + 1]; }
  uint8_t Char(int col, int row) const { return bytes[((row - 1) * kCols + (col - 1)) * 2]; }
  uint8_t Attr(int col, int row) const { return bytes[((row - 1) * kCols + (col - 1)) * 2 + 1]; }
};

// Cursor as the video BIOS keeps it: 1-based absolute position and shape.
struct Cursor {
  int col = 1, row = 1;
  uint8_t start = 6, end = 7;  // scan lines
  bool hidden = false;         // bit 5 of the start line
};

// What the text driver remembers: the window (absolute, inclusive), the
// cursor inside it and the current attribute.
struct TextState {
  int winLeft = 1, winTop = 1, winRight = kCols, winBottom = kRows;
  uint8_t attr = 0x07;
};

// Date and time as DOS reports them.
struct DateTime {
  int year = 1990, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The graphics adapter a program may find.
enum class GraphicsAdapter { None, Ega, Vga };

struct Framebuffer;  // platform/core/graphics.h
struct GraphState;   // platform/core/graph.h

// What shows the machine to a person, or to a test.  The terminal backend and
// the headless backend implement it; program code never sees it directly.
class Backend {
 public:
  virtual ~Backend() = default;
  // Called whenever the program is about to wait: bring the display up to date.
  virtual void Present(const Screen& screen, const Cursor& cursor, bool mono) = 0;
  // Blocks until a key arrives and gives its BIOS word.  Returns false when
  // no key will ever come (the end of a key script).
  virtual bool WaitKey(const Screen& screen, const Cursor& cursor, bool mono, uint16_t& word) = 0;
  // A key that is already waiting, without blocking.
  virtual bool PollKey(uint16_t& word) = 0;
  virtual void Bell() = 0;
  virtual void Sleep(int ms) = 0;
  // Hand the terminal to a child program and take it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // The program ends with this screen; restore whatever was borrowed.
  virtual void Shutdown(const Screen& screen, bool mono) = 0;
  // Graphics: the answer to adapter detection, and the display mode.  While
  // a framebuffer is set (it stays alive until ShowFrame(nullptr)), Present,
  // WaitKey and Shutdown show it in place of the text screen; nullptr brings
  // the text screen back.
  virtual GraphicsAdapter Graphics() const { return GraphicsAdapter::None; }
  virtual void ShowFrame(const Framebuffer* frame) { (void)frame; }
  // Messages for standard error (headless notices, fatal messages).
  virtual void ErrorMessage(std::string_view text);
  // What ending the program says when WaitKey reports that no key will come.
  virtual const char* EndOfInputMessage() const { return "key script ended"; }
};

struct MachineConfig {
  std::string startDir;       // host directory that becomes C:
  std::string drives;         // CVSU_DRIVES
  std::string hostPath;       // host PATH
  bool mono = false;          // monochrome adapter
  std::optional<DateTime> fixedClock;  // CVSU_CLOCK
  std::string executable;     // host path of the running program's file
  DeletionSettings deletion;  // CVSU_DELETE, CVSU_JOURNAL and where they write
};

struct Machine {
  Machine(const MachineConfig& config, std::unique_ptr<Backend> backend);
  ~Machine();

  MachineConfig config;
  std::unique_ptr<Backend> backend;
  Screen screen;
  Cursor cursor;
  TextState text;
  uint16_t crtcPort = kColourCrtc;  // BIOS word at 0040:0063
  int pendingScan = -1;             // second byte of an extended key
  int typeahead = -1;               // a key seen by KeyPressed, not yet read
  DosFileSystem dos;
  std::string pathVariable;         // PATH in DOS form
  std::unique_ptr<GraphState> graph;  // set while graphics is on
  Account account;                  // for standard error at the end
};

// ---- Text driver (window, cursor, colours, output, line input) -----------
// Coordinates are 1-based and relative to the current window.
void Window(Machine& m, int x1, int y1, int x2, int y2);
void GotoXY(Machine& m, int x, int y);
int WhereX(const Machine& m);
int WhereY(const Machine& m);
// TextColor keeps the background and takes the low 4 bits; any colour above
// 15 blinks (16..255, not only 128 and up); TextBackground keeps only the
// low three bits of its argument.
void TextColor(Machine& m, int colour);
void TextBackground(Machine& m, int colour);
// Writes text (code page 437 bytes) at the cursor; wraps at the window's
// right edge and scrolls the window at its bottom.  CR, LF, BS and BEL act
// as the DOS console does.
void Write(Machine& m, std::string_view text);
void WriteLn(Machine& m, std::string_view text = {});
void ClrScr(Machine& m);
void ClrEol(Machine& m);
// Reads a line with echo; Backspace rubs out; Enter ends it (not stored).
std::string ReadLn(Machine& m);

// ---- Video BIOS -----------------------------------------------------------
// Cursor shape: start line with bit 5 = hidden (0x20 -> 0x2000 word).
void SetCursorShape(Machine& m, uint8_t start, uint8_t end);
uint16_t GetCursorShape(const Machine& m);  // start << 8 | end
// Absolute 1-based position (page 0).
void SetCursorPos(Machine& m, int col, int row);
void WriteCharAttr(Machine& m, int col, int row, uint8_t ch, uint8_t attribute);
uint8_t ReadChar(const Machine& m, int col, int row);
uint8_t ReadAttr(const Machine& m, int col, int row);
// Attribute of the cell under the cursor.
uint8_t AttrUnderCursor(const Machine& m);
// True on a monochrome adapter: the status port, the controller's port
// (BIOS word 0040:0063) + 6, is 3BAh.
bool IsMonoAdapter(const Machine& m);

// ---- Keyboard -------------------------------------------------------------
// The two-byte protocol: 0 then the scan code for an extended key.
uint8_t ReadKey(Machine& m);
bool KeyPressed(Machine& m);
// BIOS read (INT 16h function 0): the whole word.
uint16_t BiosReadKey(Machine& m);

// Brings the display up to date during long work (the backend may skip a
// showing that comes too soon after the last one).
void Refresh(Machine& m);

// ---- Clock, speaker, pauses -----------------------------------------------
DateTime Now(const Machine& m);
void Sound(Machine& m, int hz, int ms);  // a tone of the given length
void Delay(Machine& m, int ms);

// ---- Running programs and ending ------------------------------------------
// Runs a program by DOS path with one command-line argument, handing the
// terminal over.  Returns a DOS error code (2, 5, 11), 0 when it ran.
uint16_t Exec(Machine& m, std::string_view program, std::string_view commandLine);
// The host path of a program that a search along PATH found (a DOS path),
// to start it as a shell would: what Exec takes, or else a symbolic link
// that leads to an executable regular file, named as the path says or, for
// "NAME.EXE", named NAME (the listing gives a link no ".EXE").  A link is
// taken only when neither its directory nor its target lies inside the
// drive guarded (the surveyed drive): 5 then, 2 or 3 when nothing is there.
uint16_t PathProgramHostPath(DosFileSystem& dos, std::string_view program, char guarded,
                             std::string& hostPath);
// Exec for a program found along PATH, resolved as PathProgramHostPath does.
uint16_t ExecAlongPath(Machine& m, std::string_view program, std::string_view commandLine,
                       char guarded);
// Ends the program: the backend restores the terminal (or appends the last
// snapshot), the account goes to standard error, then the process exits
// with the code.
[[noreturn]] void Exit(Machine& m, int code);
// Ends the program as Exit does, telling the message that ended it on
// standard error before the account, where both stay after the terminal is
// given back.
[[noreturn]] void Exit(Machine& m, int code, std::string_view message);

// ---- Start-up -------------------------------------------------------------
// The years a fixed clock may show: those a DOS date can be set to.
constexpr int kFirstClockYear = 1980, kLastClockYear = 2099;
// Parses CVSU_CLOCK ("1991-05-23 21:05": a four-digit year, one or two
// digits for the rest); nothing for a malformed text, a date that does not
// exist (1991-02-31), a year outside the DOS range or a time past 23:59.
std::optional<DateTime> ParseClock(std::string_view text);

}  // namespace pc
