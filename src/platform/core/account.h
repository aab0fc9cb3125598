// The short account a program leaves on standard error after its screen is
// gone: lines formatted while it runs, when their event happens, and
// written with write(2) however the program ends (Exit, or a signal that
// ends it).
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace pc {

class Account {
 public:
  Account() = default;
  ~Account();
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  // A quiet account keeps nothing.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // Adds a line (without its line end).
  void Add(std::string_view line);
  // Adds a line the first time its key is given; false afterwards.
  bool AddOnce(std::string_view key, std::string_view line);
  // The line that closes the account, after every other line (set once).
  void SetClosing(std::string_view line);

  // The whole account as it is written, each line ended by "\n".
  std::string Text() const;

  // Makes this the account a signal that ends the process writes.
  void Publish();

 private:
  void Changed();

  std::string body_, closing_;
  std::set<std::string, std::less<>> once_;
  bool quiet_ = false;
  bool published_ = false;
};

// Writes text to standard error with write(2), as much as it takes.
void WriteToStandardError(std::string_view text);

// Writes the published account to standard error; async-signal-safe, for
// the handler of a signal that ends the process.
void WritePublishedAccount();

// Host text (a path, a setting, an argument) as every message shows it, on
// the terminal or in the account: C0 controls, DEL, C1 controls (bytes
// 0x80-0x9F and U+0080-U+009F) and bytes that are not valid UTF-8 as
// "\xNN" for each byte; valid printable UTF-8 as it is.  Nothing from
// outside can then act on the terminal the message reaches.
std::string ShownHostText(std::string_view text);

}  // namespace pc
