// DOS file services over a host tree: names, stability, listing, errors,
// confinement, files and disk figures.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "dos_test_tree.h"

namespace {

using dostest::Names;
using dostest::TempTree;
using pc::DosFileSystem;
namespace doserr = pc::doserr;

// Entries come in bytewise host-name order, not DOS-name order: ".git" and ".hidden" (byte 0x2E)
// come before "A.TXT" (0x41), which comes before "b.txt" (0x62). A leading dot is not valid 8.3,
// so those two names get "~1" aliases and carry the hidden bit 0x02. The drive's root lists no "."
// or "..".
TEST(DosListing, OrderAttributesAndSizes) {
  TempTree t;
  t.File("b.txt", "bb");
  t.File("A.TXT", "a");
  t.File(".hidden", "hhh");
  t.File("ro.dat", "r", 0444);
  t.Dir("sub");
  t.Dir(".git");
  t.Link("/etc/passwd", "link");
  ASSERT_EQ(mkfifo(t.Path("pipe").c_str(), 0644), 0);
  t.File("sub/inner.c", "int");
  DosFileSystem dos(t.Root(), "");
  struct Row { std::string name; uint8_t attr; int64_t size; };
  // 0x12 is directory plus hidden, 0x22 file plus hidden, and 0x21 file plus read-only (mode 0444
  // lacks owner write). LINK's size, 11, is the length of "/etc/passwd": the link is reported by
  // its own lstat, not its target's. The fifo lists as a plain file of size 0.
  const std::vector<Row> want = {{"GIT~1", 0x12, 0},   {"HIDDEN~1", 0x22, 3}, {"A.TXT", 0x20, 1},
                                 {"B.TXT", 0x20, 2},   {"LINK", 0x20, 11},    {"PIPE", 0x20, 0},
                                 {"RO.DAT", 0x21, 1},  {"SUB", 0x10, 0}};
  const auto got = dostest::List(dos, "C:\\*.*");
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].attr, want[i].attr) << want[i].name;
    EXPECT_EQ(got[i].size, want[i].size) << want[i].name;
  }
  // In a subdirectory, "." and ".." lead the listing, as directories of size 0, before the real
  // entries.
  const auto sub = dostest::List(dos, "C:\\SUB\\*.*");
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub[0].name, ".");
  EXPECT_EQ(sub[1].name, "..");
  EXPECT_EQ(sub[0].attr, 0x10);
  EXPECT_EQ(sub[1].size, 0);
  EXPECT_EQ(sub[2].name, "INNER.C");
  EXPECT_EQ(dostest::ReadHost("/etc/passwd").empty(), false);  // the link's target is untouched
}

// A listing large enough to be read by two threads gives every entry with
// the attribute and size its lstat gives, in bytewise host-name order, and
// each DOS name leads back to its own host file.  The names share long
// prefixes, end inside one another and hold bytes above 127.
TEST(DosListing, LargeListingKeepsOrderAttributesAndSizes) {
  // The seven shapes cycle by i mod 7. The two shapes without "%d" give the same name every time,
  // so the Exists check lets only the first copy count toward made. Each file holds i mod 5 bytes
  // of 'x'.
  TempTree t;
  const char* shapes[] = {"a name sharing a long prefix with its neighbours %d",
                          "a name sharing a long prefix", "f%d.txt", "caf\xc3\xa9 %d",
                          "Zebra %d", "zebra %d.tar.gz", ".dot %d"};
  int made = 0;
  for (int i = 0; made < 1990; ++i) {
    char name[96];
    std::snprintf(name, sizeof name, shapes[i % 7], i);
    if (!t.Exists(name)) t.File(name, std::string(i % 5, 'x')), ++made;
  }
  t.File("readonly.txt", "ro", 0444);
  t.Link("/etc/passwd", "link to passwd");
  ASSERT_EQ(mkfifo(t.Path("a pipe").c_str(), 0644), 0);
  t.Dir("subdir");
  t.Dir(".dotdir");
  std::vector<std::string> hosts;
  for (const auto& e : std::filesystem::directory_iterator(t.Root()))
    hosts.push_back(e.path().filename().string());
  std::sort(hosts.begin(), hosts.end());  // bytewise, as unsigned bytes
  // 1990 generated files plus readonly.txt, the link, the fifo, subdir and .dotdir.
  ASSERT_EQ(hosts.size(), 1995u);
  DosFileSystem dos(t.Root(), "");
  for (int pass = 0; pass < 2; ++pass) {  // read afresh, names already given
    const auto got = dostest::List(dos, "C:\\*.*");
    ASSERT_EQ(got.size(), hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i) {
      struct stat st;
      ASSERT_EQ(lstat(t.Path(hosts[i]).c_str(), &st), 0);
      // The expected attribute is derived from lstat. For example, "readonly.txt" at 0444 has no
      // S_IWUSR and gives 0x20|0x01 = 0x21, while ".dotdir" gives 0x10|0x02 = 0x12.
      const uint8_t hidden = hosts[i][0] == '.' ? 0x02 : 0;
      const uint8_t attr = S_ISDIR(st.st_mode) ? 0x10 | hidden
                                               : 0x20 | hidden | ((st.st_mode & S_IWUSR) ? 0 : 1);
      EXPECT_EQ(got[i].attr, attr) << hosts[i];
      EXPECT_EQ(got[i].size, S_ISDIR(st.st_mode) ? 0 : st.st_size) << hosts[i];
      // Every alias, including ones past the first few hundred, has to resolve back to the very
      // host file at the same listing position.
      EXPECT_EQ(dos.HostPathOf("C:\\" + got[i].name), t.Path(hosts[i])) << got[i].name;
    }
  }
}

// The read-only bit does not filter: mask 0 already shows RO.TXT. Hidden entries need 0x02,
// directories need 0x10, and a hidden directory needs both. Mask 0x08 alone gives no entries at
// all, not even the plain files.
TEST(DosListing, AttributeMaskFiltersAsDos) {
  TempTree t;
  t.File("plain.txt");
  t.File("ro.txt", "", 0444);
  t.File(".hid");
  t.Dir("dir");
  t.Dir(".hdir");
  DosFileSystem dos(t.Root(), "");
  struct Case { uint8_t mask; std::vector<std::string> names; };
  const Case cases[] = {
      {0x00, {"PLAIN.TXT", "RO.TXT"}},
      {0x01, {"PLAIN.TXT", "RO.TXT"}},
      {0x02, {"HID~1", "PLAIN.TXT", "RO.TXT"}},
      {0x10, {"DIR", "PLAIN.TXT", "RO.TXT"}},
      {0x12, {"HDIR~1", "HID~1", "DIR", "PLAIN.TXT", "RO.TXT"}},
      {0x3F, {"HDIR~1", "HID~1", "DIR", "PLAIN.TXT", "RO.TXT"}},
      {0x08, {}},
  };
  // Names takes the attribute mask as its third argument; the mask is streamed as an int so a
  // failure shows its number.
  for (const Case& c : cases) EXPECT_EQ(Names(dos, "C:\\*.*", c.mask), c.names) << int(c.mask);
}

TEST(DosListing, NamesAliasesExeRuleAndCaseTwins) {
  TempTree t;
  t.File("Long File Name.html");
  t.File("x.tar.gz");
  t.File("show", "#!/bin/sh\n", 0755);
  t.File("notes", "", 0644);
  t.File("README");
  t.File("readme");
  t.File("caf\xc3\xa9.txt");
  // The order follows the host bytes: "Long File Name.html", "README", "caf...", "notes",
  // "readme", "show", "x.tar.gz". The long name is cut to six characters plus "~1", with its
  // extension cut to three. Each byte above 127 becomes "_". "readme" clashes with "README" and
  // takes "~1". Only the executable "show" gains ".EXE". "x.tar.gz" keeps only its last extension.
  DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(Names(dos, "C:\\*.*"),
            (std::vector<std::string>{"LONGFI~1.HTM", "README", "CAF__~1.TXT", "NOTES", "README~1",
                                      "SHOW.EXE", "X~1.GZ"}));
  // Each entry's host name beside its DOS name, also in a search by a
  // wildcard and for "." and "..".
  std::vector<std::string> hosts;
  // hostName carries each entry's real host name next to its DOS name.
  for (const auto& r : dostest::List(dos, "C:\\*.*")) hosts.push_back(r.hostName);
  EXPECT_EQ(hosts, (std::vector<std::string>{"Long File Name.html", "README", "caf\xc3\xa9.txt",
                                             "notes", "readme", "show", "x.tar.gz"}));
  // The directory is made after the DosFileSystem exists, so its listing has to be read from the
  // host when it is first asked for.
  t.Dir("sub");
  t.File("sub/a");
  const auto sub = dostest::List(dos, "C:\\SUB\\*.*");
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub[0].hostName, ".");
  EXPECT_EQ(sub[1].hostName, "..");
  EXPECT_EQ(sub[2].hostName, "a");
  // A search by an exact alias, with no wildcard, still finds the one entry and its host name.
  const auto one = dostest::List(dos, "C:\\README~1");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].hostName, "readme");
}

// A valid 8.3 host name is shown as itself even when a name listed before
// it needs an alias of that spelling; an alias given earlier in the run
// keeps its file all the same.
TEST(DosListing, OwnValidNamesGoBeforeNewAliases) {
  struct Case {
    std::vector<std::string> hosts;  // in listing order
    std::vector<std::string> names;
  };
  // In the first case, "Long File Name.txt" is listed first and would take LONGFI~1.TXT. But the
  // valid host name "longfi~1.txt" owns that spelling, so the long name moves on to ~2. A single
  // space is not a valid name and sorts before "~1", so it gets "~2".
  const Case cases[] = {
      {{"Long File Name.txt", "longfi~1.txt"}, {"LONGFI~2.TXT", "LONGFI~1.TXT"}},
      {{" ", "~1"}, {"~2", "~1"}},
      {{"Long File.txt", "longfi~1.txt", "longfi~2.txt"},
       {"LONGFI~3.TXT", "LONGFI~1.TXT", "LONGFI~2.TXT"}},
      {{"README", "readme"}, {"README", "README~1"}},
  };
  // Each case uses a fresh tree and file system, so no alias carries over between cases. Each
  // file's content is its own host name, so ReadHost proves the mapping.
  for (const Case& c : cases) {
    TempTree t;
    for (const std::string& h : c.hosts) t.File(h, h);
    DosFileSystem dos(t.Root(), "");
    ASSERT_EQ(Names(dos, "C:\\*.*"), c.names) << c.hosts[0];
    for (size_t i = 0; i < c.hosts.size(); ++i)
      EXPECT_EQ(dostest::ReadHost(dos.HostPathOf("C:\\" + c.names[i])), c.hosts[i]);
  }
  // Unlike the cases above, this alias is handed out before the valid twin exists. It stays with
  // the long name, and the later "longfi~1.txt" gets LONGFI~2.TXT.
  TempTree t;
  t.File("Long File Name.txt", "long");
  DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(Names(dos, "C:\\*.*"), (std::vector<std::string>{"LONGFI~1.TXT"}));
  t.File("longfi~1.txt", "short");
  EXPECT_EQ(Names(dos, "C:\\*.*"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
  EXPECT_EQ(dostest::ReadHost(dos.HostPathOf("C:\\LONGFI~1.TXT")), "long");
  EXPECT_EQ(dostest::ReadHost(dos.HostPathOf("C:\\LONGFI~2.TXT")), "short");
}

// Aliases follow listing order: longname1 through longname6 take ~1 to ~9 along with 10, 11 and
// 12. Once the number has two digits, the stem shrinks to five characters so the name still fits
// eight.
TEST(DosListing, CollisionsPastNineStayUniqueAndValid) {
  TempTree t;
  for (int i = 1; i <= 12; ++i) t.File("longname" + std::to_string(i) + ".txt");
  DosFileSystem dos(t.Root(), "");
  const auto names = Names(dos, "C:\\*.*");
  ASSERT_EQ(names.size(), 12u);
  // listing order: longname1, longname10, longname11, longname12, longname2 ...
  EXPECT_EQ(names[0], "LONGNA~1.TXT");
  EXPECT_EQ(names[3], "LONGNA~4.TXT");
  EXPECT_EQ(names[8], "LONGNA~9.TXT");
  // The tenth name in listing order is longname7, which is why LONGN~10.TXT resolves to
  // longname7.txt.
  EXPECT_EQ(names[9], "LONGN~10.TXT");
  EXPECT_EQ(names[11], "LONGN~12.TXT");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 12u);
  EXPECT_EQ(dos.HostPathOf("C:\\LONGN~10.TXT"), t.Path("longname7.txt"));
}

TEST(DosListing, NamesStayStableWhenFilesComeAndGo) {
  TempTree t;
  t.File("Long File A.txt", "A");
  t.File("Long File B.txt", "B");
  t.File("README.TXT", "upper");
  t.File("readme.txt", "lower");
  DosFileSystem dos(t.Root(), "");
  // The two upper-case names are valid 8.3 and show as themselves only if no alias took them
  // first; "readme.txt" clashes and takes README~1.TXT.
  EXPECT_EQ(Names(dos, "C:\\*.*"),
            (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT", "README.TXT", "README~1.TXT"}));
  remove(t.Path("Long File A.txt").c_str());
  remove(t.Path("README.TXT").c_str());
  t.File("Long File 0.txt", "0");
  t.File("Long File C.txt", "C");
  // "Long File 0.txt" now lists first but gets ~3, because ~1 stays bound to the removed "Long
  // File A.txt". The new C file takes ~4, and "readme.txt" keeps README~1.TXT although its twin is
  // gone.
  EXPECT_EQ(Names(dos, "C:\\*.*"),
            (std::vector<std::string>{"LONGFI~3.TXT", "LONGFI~2.TXT", "LONGFI~4.TXT", "README~1.TXT"}));
  uint16_t h = 0;
  // A kept alias whose host file is gone reports file-not-found; it is not reused.
  EXPECT_EQ(dos.Open("C:\\LONGFI~1.TXT", pc::OpenMode::Read, h), doserr::FileNotFound);
  EXPECT_EQ(dos.Open("C:\\README.TXT", pc::OpenMode::Read, h), doserr::FileNotFound);
  EXPECT_EQ(dostest::ReadHost(dos.HostPathOf("C:\\README~1.TXT")), "lower");
  // HostPathOf resolves ~1 to the recreated file, while ~3 still names "Long File 0.txt".
  t.File("Long File A.txt", "A again");  // the same host name comes back to its alias
  EXPECT_EQ(dostest::ReadHost(dos.HostPathOf("C:\\LONGFI~1.TXT")), "A again");
  EXPECT_EQ(dostest::ReadHost(dos.HostPathOf("C:\\LONGFI~3.TXT")), "0");
  EXPECT_EQ(dos.Delete("C:\\LONGFI~2.TXT"), doserr::Ok);
  EXPECT_FALSE(t.Exists("Long File B.txt"));
  EXPECT_TRUE(t.Exists("Long File C.txt"));
}

// Host bytewise order puts "Makefile" and "README" before the lower-case names.
TEST(DosListing, SearchesByWildcardOnAFixture) {
  TempTree t;
  for (const char* n : {"main.c", "main.cpp", "show.exe", "show.ex", "foo.txt", "foo1.txt",
                        "foo12.txt", "README", "Makefile"}) {
    t.File(n);
  }
  t.Dir("sub");
  t.File("sub/x.c");
  DosFileSystem dos(t.Root(), "");
  using V = std::vector<std::string>;
  struct Case { const char* mask; V names; };
  // Here "*" acts like "*." and matches only names without an extension. "?" at the end of a part
  // also matches no character, so FOO?.TXT takes FOO.TXT but not FOO12.TXT. Trailing spaces and
  // lower case are ignored. Paths without a drive, or with "C:" and no backslash, resolve against
  // the current drive's root.
  const Case cases[] = {
      {"C:\\*.*", {"MAKEFILE", "README", "FOO.TXT", "FOO1.TXT", "FOO12.TXT", "MAIN.C", "MAIN.CPP",
                  "SHOW.EX", "SHOW.EXE", "SUB"}},
      {"C:\\*.", {"MAKEFILE", "README", "SUB"}},
      {"C:\\*", {"MAKEFILE", "README", "SUB"}},
      {"C:\\*.EX?", {"SHOW.EX", "SHOW.EXE"}},
      {"C:\\FOO?.TXT", {"FOO.TXT", "FOO1.TXT"}},
      {"C:\\*.C  ", {"MAIN.C"}},
      {"C:\\sub\\*.", {".", ".."}},
      {"C:\\SUB\\*.c", {"X.C"}},
      {"\\main.c", {"MAIN.C"}},
      {"main.c", {"MAIN.C"}},
      {"C:main.c", {"MAIN.C"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(dos, c.mask), c.names) << c.mask;
}

TEST(DosErrors, FindOpenAndDeleteReportDosCodes) {
  TempTree t;
  t.File("a.txt", "a");
  t.File("ro.txt", "r", 0444);
  t.Dir("sub");
  t.Link("a.txt", "link.txt");
  ASSERT_EQ(mkfifo(t.Path("pipe").c_str(), 0644), 0);
  DosFileSystem dos(t.Root(), "");
  pc::SearchRec rec;
  struct FindCase { const char* mask; uint16_t err; };
  // Code 3 (path not found) is returned for a missing directory, a file or a link used as a
  // directory, an unknown drive, and ".." above the root, whether direct or through SUB. Code 18
  // means the directory exists but nothing matches.
  const FindCase finds[] = {{"C:\\NOPE\\*.*", 3}, {"C:\\A.TXT\\*.*", 3}, {"Q:\\*.*", 3},
                            {"C:\\..\\*.*", 3},   {"C:\\SUB\\..\\..\\*.*", 3}, {"C:\\*.ZZZ", 18},
                            {"C:\\SUB\\*.TXT", 18}, {"C:\\LINK.TXT\\*.*", 3}};
  for (const FindCase& c : finds) EXPECT_EQ(dos.FindFirst(c.mask, 0x3F, rec), c.err) << c.mask;
  struct OpenCase { const char* path; pc::OpenMode mode; uint16_t err; };
  // Code 5 comes back for a directory, any write mode on a read-only file, a symlink and a fifo;
  // read-only access to RO.TXT works. A wildcard in Open gives 2. Lower case and trailing spaces
  // still reach A.TXT.
  const OpenCase opens[] = {
      {"C:\\NOPE.TXT", pc::OpenMode::Read, 2},  {"C:\\NOPE\\A.TXT", pc::OpenMode::Read, 3},
      {"C:\\SUB", pc::OpenMode::Read, 5},       {"C:\\RO.TXT", pc::OpenMode::Write, 5},
      {"C:\\RO.TXT", pc::OpenMode::ReadWrite, 5}, {"C:\\RO.TXT", pc::OpenMode::Read, 0},
      {"Q:\\A.TXT", pc::OpenMode::Read, 3},     {"C:\\..\\A.TXT", pc::OpenMode::Read, 3},
      {"C:\\LINK.TXT", pc::OpenMode::Read, 5},  {"C:\\PIPE", pc::OpenMode::Read, 5},
      {"C:\\A.TXT\\B.TXT", pc::OpenMode::Read, 3}, {"C:\\*.TXT", pc::OpenMode::Read, 2},
      {"c:\\a.txt   ", pc::OpenMode::Read, 0}};
  for (const OpenCase& c : opens) {
    uint16_t h = 0;
    const uint16_t err = dos.Open(c.path, c.mode, h);
    EXPECT_EQ(err, c.err) << c.path;
    // h is set only on success, so only then is there a handle to close.
    if (err == 0) dos.Close(h);
  }
  struct DeleteCase { const char* path; uint16_t err; };
  const DeleteCase deletes[] = {{"C:\\NOPE.TXT", 2}, {"C:\\NOPE\\A.TXT", 3}, {"C:\\RO.TXT", 5},
                                {"C:\\SUB", 5},      {"Q:\\A.TXT", 3},      {"C:\\..\\A.TXT", 3}};
  for (const DeleteCase& c : deletes) EXPECT_EQ(dos.Delete(c.path), c.err) << c.path;
  EXPECT_TRUE(t.Exists("ro.txt"));
  // Although Open refuses the link with code 5, Delete removes the link entry itself.
  EXPECT_EQ(dos.Delete("C:\\LINK.TXT"), 0);  // the link goes, its target stays
  EXPECT_FALSE(t.Exists("link.txt"));
  EXPECT_TRUE(t.Exists("a.txt"));
}

// FindFirst's error for mask on a drive at root, as a user without
// privileges sees it: in a child that, when it runs as root, first becomes
// user and group 65534 with no other groups.  -1 when that fails.
int FindFirstUnprivileged(const std::string& root, const char* mask) {
  // The DOS code travels back as the child's exit status, so only its low 8 bits survive. 255 is
  // kept to mean the rights could not be dropped.
  const pid_t pid = fork();
  if (pid == 0) {
    // Supplementary groups and the group id have to go before the user id, since a process that is
    // no longer root cannot change them afterwards.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0))
      _exit(255);
    DosFileSystem dos(root, "");
    pc::SearchRec rec;
    _exit(dos.FindFirst(mask, 0x3F, rec));
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A child that was killed by a signal, or that exited with 255, gives -1.
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

TEST(DosErrors, UnreadableDirectoryIsAccessDenied) {
  TempTree t;
  // The root is made traversable so an unprivileged child can reach "locked", whose mode 0 then
  // refuses the listing.
  chmod(t.Root().c_str(), 0755);
  t.Dir("locked");
  chmod(t.Path("locked").c_str(), 0);
  const int error = FindFirstUnprivileged(t.Root(), "C:\\LOCKED\\*.*");
  // The mode is restored before the skip or the check, so the directory is left readable however
  // the test ends.
  chmod(t.Path("locked").c_str(), 0755);
  if (error < 0) GTEST_SKIP() << "could not give up root's rights";
  EXPECT_EQ(error, doserr::AccessDenied);
}

TEST(DosConfinement, NoLinkOrDotDotLeavesTheDrive) {
  TempTree outside;
  outside.File("secret.txt", "secret");
  TempTree t;
  t.Dir("sub");
  t.File("sub/in.txt", "in");
  t.Link(outside.Root(), "escape");
  t.Link(outside.Path("secret.txt"), "esc.txt");
  t.Link("sub", "inner");
  // D is mapped to a subdirectory of C; "D:\.." must not climb to C's root.
  DosFileSystem dos(t.Root(), "D=" + t.Path("sub"));
  pc::SearchRec rec;
  uint16_t h = 0;
  for (const char* mask : {"C:\\ESCAPE\\*.*", "C:\\INNER\\*.*", "D:\\..\\*.*", "C:\\..\\*.*"})
    EXPECT_EQ(dos.FindFirst(mask, 0x3F, rec), doserr::PathNotFound) << mask;
  // Even "inner", a link to a directory inside the drive, is not followed.
  for (const char* path : {"C:\\ESCAPE\\SECRET.TXT", "C:\\INNER\\IN.TXT", "D:\\..\\ESC.TXT"}) {
    EXPECT_EQ(dos.Open(path, pc::OpenMode::Read, h), doserr::PathNotFound) << path;
    EXPECT_EQ(dos.Delete(path), doserr::PathNotFound) << path;
    EXPECT_EQ(dos.HostPathOf(path), "") << path;
  }
  // A link to a file is refused for Open and Create, but Delete removes only the link, as the
  // secret's check after it shows.
  EXPECT_EQ(dos.Open("C:\\ESC.TXT", pc::OpenMode::Read, h), doserr::AccessDenied);
  EXPECT_EQ(dos.Create("C:\\ESC.TXT", h), doserr::AccessDenied);
  EXPECT_EQ(dos.Create("C:\\ESCAPE\\NEW.TXT", h), doserr::PathNotFound);
  EXPECT_EQ(dos.Delete("C:\\ESC.TXT"), doserr::Ok);
  EXPECT_EQ(dostest::ReadHost(outside.Path("secret.txt")), "secret");
  EXPECT_FALSE(outside.Exists("new.txt"));
  // D's root lists no "." or "..", and only IN.TXT.
  EXPECT_EQ(Names(dos, "D:\\*.*"), std::vector<std::string>{"IN.TXT"});
}

TEST(DosFiles, CreateWriteReadSeekClose) {
  TempTree t;
  t.File("ro.txt", "", 0444);
  t.Dir("sub");
  DosFileSystem dos(t.Root(), "");
  uint16_t h = 0;
  uint32_t done = 0;
  // A lower-case DOS name creates the host file in lower case.
  ASSERT_EQ(dos.Create("C:\\dd910523.cvu", h), 0);
  ASSERT_EQ(dos.Write(h, "hello world", 11, done), 0);
  EXPECT_EQ(done, 11u);
  int64_t pos = 0;
  ASSERT_EQ(dos.Seek(h, 5, pc::SeekFrom::Start, pos), 0);
  // After the seek to 5, the zero-byte write leaves "hello" out of "hello world".
  ASSERT_EQ(dos.Write(h, "", 0, done), 0);  // DOS: a write of 0 bytes cuts the file here
  EXPECT_EQ(dos.Close(h), 0);
  EXPECT_EQ(dos.Close(h), doserr::InvalidHandle);
  EXPECT_EQ(dostest::ReadHost(t.Path("dd910523.cvu")), "hello");
  EXPECT_EQ(Names(dos, "C:\\*.CVU"), std::vector<std::string>{"DD910523.CVU"});
  // The upper-case path reaches the existing lower-case host file and truncates it in place; no
  // upper-case twin appears.
  ASSERT_EQ(dos.Create("C:\\DD910523.CVU", h), 0);  // replaced in place
  ASSERT_EQ(dos.Write(h, "abc", 3, done), 0);
  dos.Close(h);
  EXPECT_FALSE(t.Exists("DD910523.CVU"));
  EXPECT_EQ(dostest::ReadHost(t.Path("dd910523.cvu")), "abc");
  ASSERT_EQ(dos.Open("C:\\DD910523.CVU", pc::OpenMode::Read, h), 0);
  char buf[16] = {};
  EXPECT_EQ(dos.Write(h, "x", 1, done), doserr::AccessDenied);
  // On the 3-byte "abc", 2 back from the end is position 1, so the read returns "bc" with done at
  // 2 although the buffer holds 16.
  ASSERT_EQ(dos.Seek(h, -2, pc::SeekFrom::End, pos), 0);
  EXPECT_EQ(pos, 1);
  ASSERT_EQ(dos.Read(h, buf, sizeof buf, done), 0);
  EXPECT_EQ(std::string(buf, done), "bc");
  // A negative absolute position is refused with SeekError.
  EXPECT_EQ(dos.Seek(h, -5, pc::SeekFrom::Start, pos), doserr::SeekError);
  dos.Close(h);
  EXPECT_EQ(dos.Create("C:\\RO.TXT", h), doserr::AccessDenied);
  EXPECT_EQ(dos.Create("C:\\SUB", h), doserr::AccessDenied);
  EXPECT_EQ(dos.Create("C:\\NOPE\\X.TXT", h), doserr::PathNotFound);
  // A name with a space is not valid DOS, so it is reported as path-not-found.
  EXPECT_EQ(dos.Create("C:\\bad name.txt", h), doserr::PathNotFound);
  // Handle 99 was never issued.
  EXPECT_EQ(dos.Read(99, buf, 1, done), doserr::InvalidHandle);
}

TEST(DosFiles, CreatedNameWinsOverAGoneTwin) {
  TempTree t;
  t.File("CVSU.DUP", "old");
  DosFileSystem dos(t.Root(), "");
  EXPECT_EQ(Names(dos, "C:\\*.*"), std::vector<std::string>{"CVSU.DUP"});
  remove(t.Path("CVSU.DUP").c_str());
  uint16_t h = 0;
  // The host file "CVSU.DUP" is gone, so the created "cvsu.dup" takes the plain name CVSU.DUP and
  // needs no "~1" alias.
  ASSERT_EQ(dos.Create("C:\\cvsu.dup", h), 0);
  dos.Close(h);
  EXPECT_EQ(dos.HostPathOf("C:\\CVSU.DUP"), t.Path("cvsu.dup"));
  EXPECT_EQ(Names(dos, "C:\\*.*"), std::vector<std::string>{"CVSU.DUP"});
}

TEST(DosFiles, TooManyOpenFiles) {
  TempTree t;
  t.File("a.txt");
  DosFileSystem dos(t.Root(), "");
  std::vector<uint16_t> handles;
  uint16_t h = 0, err = 0;
  // The cap of 100 only bounds the loop: if it is what stops the loop, err is left at 0 and the
  // expectation below fails, so the limit has to be reached first.
  while ((err = dos.Open("C:\\A.TXT", pc::OpenMode::Read, h)) == 0 && handles.size() < 100)
    handles.push_back(h);
  EXPECT_EQ(err, doserr::TooManyOpenFiles);
  // Every handle given out is distinct, and each one closes with 0.
  EXPECT_EQ(std::set<uint16_t>(handles.begin(), handles.end()).size(), handles.size());
  for (uint16_t x : handles) EXPECT_EQ(dos.Close(x), 0);
}

TEST(DosDisk, FiguresEqualStatvfsAndSizesPass4GiB) {
  TempTree t;
  const int fd = open(t.Path("big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 5 GiB (5368709120 bytes) lies past what 32 bits can hold, yet a sparse file uses almost no
  // space.
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse
  close(fd);
  DosFileSystem dos(t.Root(), "");
  int64_t total = 0, free = 0;
  ASSERT_EQ(dos.DiskSpace('C', total, free), 0);
  struct statvfs vfs;
  ASSERT_EQ(statvfs(t.Root().c_str(), &vfs), 0);
  // The total has to match statvfs exactly. Free space is only checked to within 64 MiB, since it
  // is read at a different moment.
  EXPECT_EQ(total, static_cast<int64_t>(vfs.f_blocks) * static_cast<int64_t>(vfs.f_frsize));
  EXPECT_NEAR(static_cast<double>(free),
              static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize), 64 << 20);
  EXPECT_EQ(dos.DiskSpace('Q', total, free), doserr::InvalidDrive);
  const auto big = dostest::List(dos, "C:\\BIG.BIN");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].size, 5LL << 30);
  // The 4 GiB check on the total applies only when the file system itself is larger than 2^32
  // bytes.
  if (static_cast<double>(vfs.f_blocks) * vfs.f_frsize <= 4294967296.0)
    GTEST_SKIP() << "the test file system is not beyond 4 GiB";
  EXPECT_GT(total, 4294967296LL);
}

TEST(DosDrives, MappingsCurrentDirectoryAndPaths) {
  TempTree t;
  t.Dir("bin");
  t.Dir("data");
  t.Dir("data/Long Dir");
  t.Link("bin", "linkbin");
  // The mappings: lower-case "d" is accepted; E points at a missing directory and is not valid;
  // "C=/" does not move C, which stays the start directory; "5" is not a drive letter.
  DosFileSystem dos(t.Root(), "d=" + t.Path("data") + ";E=/nonexistent;C=/;5=/tmp");
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  // Z counts as valid under this mapping, and a lower-case 'c' is the same as 'C'.
  for (char c : {'C', 'c', 'D', 'Z'}) EXPECT_TRUE(dos.DriveValid(c)) << c;
  for (char c : {'E', 'A', '5', '\0'}) EXPECT_FALSE(dos.DriveValid(c)) << c;
  std::string cwd;
  ASSERT_EQ(dos.GetCurrentDirectory(0, cwd), 0);
  EXPECT_EQ(cwd, "C:\\");
  EXPECT_EQ(dos.GetCurrentDirectory('Q', cwd), doserr::InvalidDrive);
  EXPECT_EQ(dos.SetCurrentDrive('q'), doserr::InvalidDrive);
  EXPECT_EQ(dos.SetCurrentDrive('d'), 0);
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  // After the switch to D, a path without a drive lists D's root, where "Long Dir" shows as
  // LONGDI~1.
  EXPECT_EQ(Names(dos, "*.*"), std::vector<std::string>{"LONGDI~1"});
  EXPECT_EQ(dos.HostPathOf("C:\\"), t.Root());
  // DosPathOfHost turns a host path into its DOS path, using the same aliases as the listing. For
  // a link, it gives the link entry's own name.
  EXPECT_EQ(dos.DosPathOfHost(t.Path("data/Long Dir")), "D:\\LONGDI~1");
  EXPECT_EQ(dos.DosPathOfHost(t.Path("bin")), "C:\\BIN");
  EXPECT_EQ(dos.DosPathOfHost(t.Path("linkbin")), "C:\\LINKBIN");  // an entry, not followed
  const std::string hostPath = t.Path("bin") + ":relative::" + t.Path("linkbin") + ":" +
                               t.Path("nope") + ":" + t.Path("data/Long Dir");
  // The colon-separated host list keeps only paths that map into a drive. The relative entry, the
  // empty entry, the missing "nope" and the link "linkbin" are all left out.
  EXPECT_EQ(dos.DosPathVariable(hostPath), "C:\\BIN;D:\\LONGDI~1");
  EXPECT_EQ(dos.DosPathOfHost("relative/path"), "");
}

// A tmpfs mounted inside the drive is listed but never entered.
TEST(DosDrives, MountPointIsListedButNotEntered) {
  TempTree t;
  t.Dir("mnt");
  // Mounting needs privileges; without them the test is skipped.
  if (mount("tmpfs", t.Path("mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  t.File("mnt/inside.txt", "x");
  {
    DosFileSystem dos(t.Root(), "");
    const auto root = dostest::List(dos, "C:\\*.*");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].name, "MNT");
    EXPECT_EQ(root[0].attr, 0x10);
    EXPECT_EQ(Names(dos, "C:\\MNT\\*.*"), (std::vector<std::string>{".", ".."}));
    uint16_t h = 0;
    // Inside the mount point, the file is reported as not found rather than access denied.
    EXPECT_EQ(dos.Open("C:\\MNT\\INSIDE.TXT", pc::OpenMode::Read, h), doserr::FileNotFound);
    EXPECT_NE(dos.Delete("C:\\MNT\\INSIDE.TXT"), 0);
  }
  EXPECT_TRUE(t.Exists("mnt/inside.txt"));
  // The unmount comes after the block, so the DosFileSystem is destroyed first.
  umount2(t.Path("mnt").c_str(), MNT_DETACH);
}

}  // namespace
