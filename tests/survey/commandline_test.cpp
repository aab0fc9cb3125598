// The command line of both built programs: --help and --version print and
// end before any terminal or scan; the survey program's drive or directory,
// and the command lines it refuses.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "survey/commandline.h"
#include "shell_output.h"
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
  const testing_support::ShellRun run = testing_support::ShellOutput(cmd);
  Outcome o;
  o.out = run.out;
  if (run.status != -1) o.exitCode = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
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
                        Case{"cvsu", "-h", "cvsu 2.33 - "}, Case{"cvsu", "-V", "cvsu 2.33\n"},
                        Case{"cvsu", "nothere -V", "cvsu 2.33\n"},
                        Case{"cvsucol", "--help", "cvsucol 2.31 - "},
                        Case{"cvsucol", "--version", "cvsucol 2.31\n"},
                        Case{"cvsucol", "-h", "cvsucol 2.31 - "},
                        Case{"cvsucol", "-V", "cvsucol 2.31\n"}}) {
    const Outcome o = RunBuilt(c.program, c.arg, "2>/dev/null");
    EXPECT_EQ(o.exitCode, 0) << c.program << " " << c.arg;
    EXPECT_EQ(o.out.rfind(c.start, 0), 0u) << c.program << " " << c.arg << ":\n" << o.out;
    if (std::string(c.start) == "cvsu 2.33\n" || std::string(c.start) == "cvsucol 2.31\n") {
      EXPECT_EQ(o.out, c.start);
    }
  }
  // The usage names the settings and the viewer.
  const std::string usage = RunBuilt("cvsu", "--help", "").out;
  for (const char* word : {"CVSU_DRIVES", "CVSU_ADAPTER", "NO_COLOR", "CVSU_QUIET", "show", "PATH",
                           "F1", "Esc", "Del", "cvsucol", "directory", "--trash", "CVSU_DELETE",
                           "CVSU_JOURNAL"})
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

// The one argument that is no option: a letter (alone or with ":" and
// anything after it) is a drive, as it always was, falling back silently
// to C: when no drive has that letter; otherwise an existing directory,
// surveyed as C:.  Options may come before or after it.
TEST(CommandLine, ArgumentIsADriveOrADirectory) {
  testing_support::TempDir start, other;
  start.File("A/X.TXT", 3);
  start.File("REL/INNER/Y.TXT", 4);
  start.File("-dir/DASHED/Z.TXT", 1);
  other.File("B/Y.TXT", 5);
  ASSERT_EQ(symlink(other.path().c_str(), (start.path() + "/LINK").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    const char* drive;
    const char* row;  // a directory the map shows
    bool unlimited;
  };
  const Case cases[] = {
      {{}, "Drive C", "A", false},
      {{"d"}, "Drive D", "B", false},
      {{"D:"}, "Drive D", "B", false},
      {{"d:\\games"}, "Drive D", "B", false},
      {{"x:"}, "Drive C", "A", false},  // no such drive: silently the start
      {{"q"}, "Drive C", "A", false},
      {{other.path()}, "Drive C", "B", false},
      {{"REL"}, "Drive C", "INNER", false},
      {{"."}, "Drive C", "A", false},
      {{"LINK"}, "Drive C", "B", false},
      {{"--", "-dir"}, "Drive C", "DASHED", false},
      {{other.path(), "--all"}, "Drive C", "B", true},
      {{"-a", "d"}, "Drive D", "B", true},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    SCOPED_TRACE(what);
    const auto r = survey_runs::Run(start.path(), "Enter Snap Esc", c.args,
                                    {{"CVSU_DRIVES", "D=" + other.path()}});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_FALSE(r.snaps.empty());
    const auto text = testing_support::SnapText(r.snaps[0]);
    EXPECT_NE(text[0].find(c.drive), std::string::npos) << r.snaps[0];
    std::string map;
    for (int row = 6; row <= 22; ++row) map += text[row - 1] + "\n";
    EXPECT_NE(map.find("\u2500" + std::string(c.row) + " "), std::string::npos) << map;
    EXPECT_EQ(text[1].find("UNLIMITED") != std::string::npos, c.unlimited) << r.snaps[0];
  }
}

// What cannot be surveyed, and command lines that cannot be read, end the
// program before any screen with exit code 2: a message, and for the
// command line the usage after it.
TEST(CommandLine, WrongArgumentsEndWithCodeTwo) {
  testing_support::TempDir start;
  start.File("A/X.TXT", 3);
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* message;
    bool usage;
  };
  const Case cases[] = {
      {{"A/X.TXT"}, {}, "cvsu: not a directory: A/X.TXT\n", false},
      {{"nothere"}, {}, "cvsu: no such directory: nothere\n", false},
      {{"xyz"}, {}, "cvsu: no such directory: xyz\n", false},
      {{"bad\x1b[0m"}, {}, "cvsu: no such directory: bad\\x1b[0m\n", false},
      {{"A", "d"}, {}, "cvsu: one drive or directory at most, not also d\n", true},
      {{"--helpme"}, {}, "cvsu: unknown option --helpme\n", true},
      {{"-x", "A"}, {}, "cvsu: unknown option -x\n", true},
      {{}, {{"CVSU_QUIET", "yes"}}, "cvsu: CVSU_QUIET: unknown value yes (want 1)\n", false},
      {{"--trash"}, {{"CVSU_DELETE", "bin"}},
       "cvsu: CVSU_DELETE: unknown value bin (want delete or trash)\n", false},
      {{}, {{"CVSU_JOURNAL", "1"}}, "cvsu: CVSU_JOURNAL: unknown value 1 (want on or off)\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = survey_runs::Run(start.path(), "Enter Snap Esc", c.args, c.env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.snaps.empty());
    EXPECT_EQ(r.errors.substr(0, std::string(c.message).size()), c.message);
    if (c.usage) {
      EXPECT_NE(r.errors.find("Usage: cvsu"), std::string::npos) << r.errors;
    } else {
      EXPECT_EQ(r.errors, c.message);
    }
  }
}

// The command line read as a table: options anywhere, "--" ends them.
TEST(CommandLine, OptionsAndTheOneArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* quiet;
    bool help, version, all;
    const char* target;
    bool error;
  };
  const Case cases[] = {
      {{}, nullptr, false, false, false, "", false},
      {{"-h"}, nullptr, true, false, false, "", false},
      {{"d", "--help"}, nullptr, true, false, false, "d", false},
      {{"-V"}, nullptr, false, true, false, "", false},
      {{"--all", "/srv"}, nullptr, false, false, true, "/srv", false},
      {{"/srv", "-a"}, nullptr, false, false, true, "/srv", false},
      {{"--", "-a"}, nullptr, false, false, false, "-a", false},
      {{"-", "--"}, nullptr, false, false, false, "-", false},
      {{"--", "a", "b"}, nullptr, false, false, false, "a", true},
      {{"-ah"}, nullptr, false, false, false, "", true},
      {{}, "", false, false, false, "", false},
  };
  for (const Case& c : cases) {
    const survey::CommandLine line = survey::ReadCommandLine(c.args, c.quiet);
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    SCOPED_TRACE(what);
    EXPECT_EQ(!line.error.empty(), c.error);
    if (c.error) continue;
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.all, c.all);
    EXPECT_EQ(line.target, c.target);
    EXPECT_FALSE(line.quiet);
  }
  EXPECT_TRUE(survey::ReadCommandLine({}, "1").quiet);
  EXPECT_TRUE(survey::ReadCommandLine({"d", "--trash"}, nullptr).trash);
  EXPECT_FALSE(survey::ReadCommandLine({"--all"}, nullptr).trash);
  for (const char* drive : {"a", "Z", "a:", "a:\\games", "c:anything"})
    EXPECT_TRUE(survey::IsDriveArgument(drive)) << drive;
  for (const char* other : {"", "ab", "xyz", "1", "1:", ".", "/a", "-"})
    EXPECT_FALSE(survey::IsDriveArgument(other)) << other;
}

// The scan file options: a file after the option or after "=", "-"
// standing for standard output; what does not go together refused.
TEST(CommandLine, ScanFileOptions) {
  struct Case {
    std::vector<std::string> args;
    const char *exportFile, *compareFile;
    bool report;
    const char* error;
  };
  const Case cases[] = {
      {{"--export", "scan.json", "d"}, "scan.json", "", false, ""},
      {{"d", "--export=-"}, "-", "", false, ""},
      {{"--export", "-", "--all"}, "-", "", false, ""},
      {{"--compare", "old.json", "--report"}, "", "old.json", true, ""},
      {{"--report", "--compare=old.json", "a:"}, "", "old.json", true, ""},
      {{"--export"}, "", "", false, "--export needs a file"},
      {{"--export="}, "", "", false, "--export needs a file"},
      {{"--compare", "o", "--export", "e"}, "", "", false, "--export and --compare do not go"},
      {{"--report"}, "", "", false, "--report needs --compare"},
      {{"--compare", "o"}, "", "o", false, ""},
      {{"--import", "-", "--compare", "-"}, "", "", false, "--import and --compare cannot both"},
      {{"--", "--export", "x"}, "", "", false, "one drive or directory at most"},
      {{"--import", "x", "--export", "e"}, "", "", false, "--export and --import do not go"},
      {{"--import", "x", "d"}, "", "", false, "--import takes no drive or directory"},
  };
  for (const Case& c : cases) {
    const survey::CommandLine line = survey::ReadCommandLine(c.args, nullptr);
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(line.error.rfind(c.error, 0), 0u) << line.error;
    if (*c.error != 0) continue;
    EXPECT_EQ(line.exportFile, c.exportFile);
    EXPECT_EQ(line.compareFile, c.compareFile);
    EXPECT_EQ(line.report, c.report);
  }
}

}  // namespace
