// The account on standard error: how host text is shown, the order of its
// lines, and that every ending writes it after the message that ended the
// program.
#include "platform/core/account.h"

#include <gtest/gtest.h>

#include "headless_harness.h"

namespace {

// Printable ASCII, backslashes and well-formed UTF-8 pass through unchanged. Each byte of a
// control (C0, DEL, or C1 whether raw or UTF-8 encoded) or of malformed UTF-8 (Latin-1, overlong,
// surrogate, truncated, above U+10FFFF) becomes \xNN.
TEST(ShownHostText, ControlsAndBrokenUtf8AsHexPrintableAsItIs) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain", "/home/a b/x.txt", "/home/a b/x.txt"},
      {"C0 and DEL", std::string("a\x1b[2Jb\x7f\n", 8), "a\\x1b[2Jb\\x7f\\x0a"},
      {"tab, CR", "tab\there\r", "tab\\x09here\\x0d"},
      {"a title sequence", "\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a backslash as it is", "C:\\DIR", "C:\\DIR"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"UTF-8 letters and symbols", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x81",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x81"},
      {"C1 as bytes", "a\x9b" "31mb", "a\\x9b31mb"},
      {"C1 as UTF-8 (U+009B)", "a\xc2\x9b" "b", "a\\xc2\\x9bb"},
      {"U+00A0 is printable", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"Latin-1 byte", "caf\xe9", "caf\\xe9"},
      {"overlong", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"cut short", "a\xe2\x82", "a\\xe2\\x82"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  // c.what is printed on a mismatch to name the failing case.
  for (const auto& c : cases) EXPECT_EQ(pc::ShownHostText(c.in), c.out) << c.what;
}

TEST(Account, LinesInOrderOnceKeysAndTheClosingLineLast) {
  pc::Account a;
  a.Add("one");
  a.SetClosing("closing");
  EXPECT_TRUE(a.AddOnce("k", "two"));
  // A repeated key returns false, and its line never reaches Text().
  EXPECT_FALSE(a.AddOnce("k", "two again"));
  // The first closing line set is the one kept: Text() ends with "closing", not "another closing".
  a.SetClosing("another closing");
  a.Add("three");
  EXPECT_EQ(a.Text(), "one\ntwo\nthree\nclosing\n");
  // A quiet account yields empty text even with lines and a closing line.
  pc::Account quiet;
  quiet.SetQuiet(true);
  quiet.Add("one");
  quiet.SetClosing("closing");
  EXPECT_EQ(quiet.Text(), "");
}

// Exit with and without a message: the message first, then the account.
TEST(Account, EveryExitWritesItAfterTheMessage) {
  for (const bool withMessage : {false, true}) {
    const auto r = testing_support::RunHeadless("", {}, [&](pc::Machine& m) {
      m.account.Add("cvsu: first");
      m.account.SetClosing("cvsu: last");
      m.account.Add("cvsu: second");
      // An exit code of 4 shows that this Exit ends the run before Exit(m, 0) is reached.
      if (withMessage) pc::Exit(m, 4, "the end");
      pc::Exit(m, 0);
    });
    EXPECT_EQ(r.exitCode, withMessage ? 4 : 0);
    // The closing line comes last even though it was set before "second" was added.
    EXPECT_EQ(r.errors, std::string(withMessage ? "the end\n" : "") +
                            "cvsu: first\ncvsu: second\ncvsu: last\n");
  }
}

}  // namespace
