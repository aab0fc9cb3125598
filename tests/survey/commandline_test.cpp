// The command line of both built programs: --help and --version print and
// end before any terminal or scan; every other argument keeps its meaning.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "survey_runs.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
};

// Runs a built program with one argument in a session of its own (so it has
// no terminal to take), without a key script, standard error on standard
// output when asked.
Outcome RunBuilt(const std::string& program, const std::string& arg, const std::string& redirect) {
  const std::string cmd = "cd /tmp && env -u CVSU_KEYS setsid -w " + std::string(CVSU_BINARY_DIR) +
                          "/" + program + " " + arg + " </dev/null " + redirect;
  Outcome o;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) o.out.append(buf.data(), n);
    const int status = pclose(f);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return o;
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutATerminal) {
  struct Case {
    const char* program;
    const char* arg;
    const char* start;  // what the output begins with
  };
  for (const Case& c : {Case{"cvsu", "--help", "cvsu 2.33 - "},
                        Case{"cvsu", "--version", "cvsu 2.33\n"},
                        Case{"cvsucol", "--help", "cvsucol 2.31 - "},
                        Case{"cvsucol", "--version", "cvsucol 2.31\n"}}) {
    const Outcome o = RunBuilt(c.program, c.arg, "2>/dev/null");
    EXPECT_EQ(o.exitCode, 0) << c.program << " " << c.arg;
    EXPECT_EQ(o.out.rfind(c.start, 0), 0u) << c.program << " " << c.arg << ":\n" << o.out;
    if (std::string(c.arg) == "--version") {
      EXPECT_EQ(o.out, c.start);
    }
  }
  // The usage names the settings and the viewer.
  const std::string usage = RunBuilt("cvsu", "--help", "").out;
  for (const char* word : {"CVSU_DRIVES", "CVSU_ADAPTER", "NO_COLOR", "show", "PATH", "F1", "Esc",
                           "Del", "cvsucol"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// A full standard output is a failure with a message, never a silent exit 0.
TEST(CommandLine, UnwritableOutputFails) {
  for (const char* program : {"cvsu", "cvsucol"}) {
    const Outcome o = RunBuilt(program, "--help", "2>&1 >/dev/full");
    EXPECT_EQ(o.exitCode, 1) << program;
    EXPECT_NE(o.out.find("cannot write to standard output"), std::string::npos) << o.out;
  }
}

// Anything else is still a drive, of which only the first character
// counts; "--" options other than the two, being no drive, leave the start
// directory's drive C.
TEST(CommandLine, OtherArgumentsStillChooseTheDrive) {
  testing_support::TempDir start, other;
  start.File("A/X.TXT", 3);
  other.File("B/Y.TXT", 5);
  struct Case {
    std::vector<std::string> args;
    const char* drive;
  };
  for (const Case& c : {Case{{"--helpme"}, "Drive C"}, Case{{"--"}, "Drive C"},
                        Case{{"-h"}, "Drive C"}, Case{{"d", "--help"}, "Drive D"},
                        Case{{"D:", "--version"}, "Drive D"}}) {
    const auto r = survey_runs::Run(start.path(), "Enter Snap Esc", c.args,
                                    {{"CVSU_DRIVES", "D=" + other.path()}});
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << " " << r.errors;
    ASSERT_FALSE(r.snaps.empty()) << c.args[0];
    EXPECT_NE(testing_support::SnapText(r.snaps[0])[0].find(c.drive), std::string::npos)
        << c.args[0] << "\n" << r.snaps[0];
  }
}

}  // namespace
