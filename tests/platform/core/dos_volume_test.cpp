// The DOS services over a volume that is not the host: a read-only tree in
// memory listed, named and refused as a scan read from a file would be.
#include <gtest/gtest.h>

#include <memory>

#include "dos_test_tree.h"
#include "memory_volume.h"

namespace {

using memvol::Dir;
using memvol::File;
using pc::DosFileSystem;
namespace doserr = pc::doserr;

constexpr uint64_t kDev = 0x4D454D0000000001ull;

// The tree in no particular order: listings sort it by host name.
std::unique_ptr<memvol::MemoryVolume> Sample() {
  memvol::Node root = Dir("", {
      File("zeta.txt", 5),
      Dir("Long Directory", {File("b", 2), File("a.c", 1), Dir("deep", {File("x.bin", 1LL << 40)})}),
      File("readme", 100, 0755),  // executable without a dot: README.EXE
      File(".profile", 7),
      File("Report 2024.doc", 3000000000LL),
      File("ro.dat", 9, 0444),
      Dir("src", {}),
  });
  return std::make_unique<memvol::MemoryVolume>(std::move(root), "/srv/scan", kDev,
                                                 int64_t{500} << 30, int64_t{200} << 30);
}

struct Row {
  std::string name, host;
  uint8_t attr;
  int64_t size;
};

void ExpectRows(const std::vector<pc::SearchRec>& got, const std::vector<Row>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].hostName, want[i].host) << want[i].name;
    EXPECT_EQ(got[i].attr, want[i].attr) << want[i].name;
    EXPECT_EQ(got[i].size, want[i].size) << want[i].name;
  }
}

TEST(DosVolume, ListsAMemoryTreeAsTheHostWouldBe) {
  dostest::TempTree t;
  DosFileSystem dos(t.Root(), "");
  dos.Mount('s', Sample());
  ASSERT_TRUE(dos.DriveValid('S'));
  ExpectRows(dostest::List(dos, "S:\\*.*"),
             {{"PROFIL~1", ".profile", 0x22, 7},
              {"LONGDI~1", "Long Directory", 0x10, 0},
              {"REPORT~1.DOC", "Report 2024.doc", 0x20, 3000000000LL},
              {"README.EXE", "readme", 0x20, 100},
              {"RO.DAT", "ro.dat", 0x21, 9},
              {"SRC", "src", 0x10, 0},
              {"ZETA.TXT", "zeta.txt", 0x20, 5}});
  ExpectRows(dostest::List(dos, "S:\\LONGDI~1\\*.*"),
             {{".", ".", 0x10, 0}, {"..", "..", 0x10, 0}, {"A.C", "a.c", 0x20, 1},
              {"B", "b", 0x20, 2}, {"DEEP", "deep", 0x10, 0}});
  EXPECT_EQ(dostest::Names(dos, "S:\\*.DOC"), std::vector<std::string>{"REPORT~1.DOC"});
  EXPECT_EQ(dostest::Names(dos, "S:\\SRC\\*.*"), (std::vector<std::string>{".", ".."}));
  int64_t total = 0, free = 0;
  ASSERT_EQ(dos.DiskSpace('S', total, free), doserr::Ok);
  EXPECT_EQ(total, int64_t{500} << 30);
  EXPECT_EQ(free, int64_t{200} << 30);
}

// The scan's way down: each directory listed below its parent's search.
TEST(DosVolume, ListsBelowASearchAndTellsHostPaths) {
  dostest::TempTree t;
  DosFileSystem dos(t.Root(), "");
  dos.Mount('C', Sample());
  pc::SearchRec top, mid, low;
  ASSERT_EQ(dos.FindFirst("C:\\LONGDI~1", 0x10, top), doserr::Ok);
  ASSERT_EQ(dos.FindFirstBelow(top, top.name, "*.*", 0x3F, mid), doserr::Ok);
  std::vector<std::string> names;
  do names.push_back(mid.name);
  while (mid.name != "DEEP" && dos.FindNext(mid) == doserr::Ok);
  ASSERT_EQ(mid.name, "DEEP");
  ASSERT_EQ(dos.FindFirstBelow(mid, "DEEP", "*.*", 0x3F, low), doserr::Ok);
  ASSERT_EQ(dos.FindNext(low), doserr::Ok);
  ASSERT_EQ(dos.FindNext(low), doserr::Ok);
  EXPECT_EQ(low.name, "X.BIN");
  EXPECT_EQ(low.size, 1LL << 40);
  std::vector<std::string> rel;
  ASSERT_EQ(dos.RelativeHostPath("C:\\LONGDI~1\\DEEP", rel), doserr::Ok);
  EXPECT_EQ(rel, (std::vector<std::string>{"Long Directory", "deep"}));
  ASSERT_EQ(dos.RelativeHostPath("C:\\", rel), doserr::Ok);
  EXPECT_TRUE(rel.empty());
  EXPECT_EQ(dos.HostPathOf("C:\\LONGDI~1\\A.C"), "/srv/scan/Long Directory/a.c");
  EXPECT_EQ(dos.DosPathOfHost("/srv/scan/Long Directory/deep"), "C:\\LONGDI~1\\DEEP");
}

// Lists rec's directory entry by entry and each subdirectory below it, as
// the scan does; gives the DOS path and size of every file.
void Scan(DosFileSystem& dos, const pc::SearchRec& parent, const std::string& path,
          std::vector<std::pair<std::string, int64_t>>& files) {
  pc::SearchRec rec;
  for (uint16_t err = dos.FindFirstBelow(parent, parent.name, "*.*", 0x3F, rec); err == 0;
       err = dos.FindNext(rec)) {
    if (rec.name == "." || rec.name == "..") continue;
    const std::string sub = path + "\\" + rec.name;
    if (rec.attr & 0x10) Scan(dos, rec, sub, files);
    else files.emplace_back(sub, rec.size);
  }
}

// A chain deeper than the services keep directories open for: going back
// up to a directory let go of on the way down climbs the volume's parents.
TEST(DosVolume, ScansAChainDeeperThanTheWalkKeepsOpen) {
  memvol::Node chain = Dir("end", {File("last.txt", 42)});
  for (int i = 0; i < 100; ++i) chain = Dir("d", {std::move(chain), File("f.txt", i)});
  memvol::Node root = Dir("", {Dir("top", {std::move(chain), Dir("zz", {File("z.txt", 7)})})});
  DosFileSystem dos("", "");
  dos.Mount('C', std::make_unique<memvol::MemoryVolume>(std::move(root), "/scan", kDev, 0, 0));
  pc::SearchRec top;
  ASSERT_EQ(dos.FindFirst("C:\\TOP", 0x10, top), doserr::Ok);
  std::vector<std::pair<std::string, int64_t>> files;
  Scan(dos, top, "TOP", files);
  ASSERT_EQ(files.size(), 102u);
  std::string deepest = "TOP";
  for (int i = 0; i < 100; ++i) deepest += "\\D";
  EXPECT_EQ(files[0], std::make_pair(deepest + "\\END\\LAST.TXT", int64_t{42}));
  EXPECT_EQ(files[1], std::make_pair(deepest + "\\F.TXT", int64_t{0}));
  EXPECT_EQ(files[100], std::make_pair(std::string("TOP\\D\\F.TXT"), int64_t{99}));
  EXPECT_EQ(files[101], std::make_pair(std::string("TOP\\ZZ\\Z.TXT"), int64_t{7}));
}

// Nothing on it can be changed or run; a name that is not there gives the
// errors of the host.
TEST(DosVolume, RefusesWritesAndReportsMissingNames) {
  dostest::TempTree t;
  DosFileSystem dos(t.Root(), "");
  dos.Mount('C', Sample());
  uint16_t handle = 0;
  std::string host;
  std::vector<std::string> rel;
  pc::SearchRec rec;
  struct Case {
    const char* what;
    uint16_t got, want;
  } cases[] = {
      {"delete a file", dos.Delete("C:\\ZETA.TXT"), doserr::AccessDenied},
      {"delete a read-only file", dos.Delete("C:\\RO.DAT"), doserr::AccessDenied},
      {"delete a directory", dos.Delete("C:\\SRC"), doserr::AccessDenied},
      {"delete a missing file", dos.Delete("C:\\NONE.TXT"), doserr::FileNotFound},
      {"create a new file", dos.Create("C:\\NEW.TXT", handle), doserr::AccessDenied},
      {"create over a file", dos.Create("C:\\ZETA.TXT", handle), doserr::AccessDenied},
      {"create new", dos.CreateNew("C:\\SRC\\NEW.TXT", handle), doserr::AccessDenied},
      {"open to read", dos.Open("C:\\ZETA.TXT", pc::OpenMode::Read, handle), doserr::FileNotFound},
      {"open to write", dos.Open("C:\\ZETA.TXT", pc::OpenMode::Write, handle), doserr::AccessDenied},
      {"rename", dos.Rename("C:\\ZETA.TXT", "C:\\OMEGA.TXT"), doserr::AccessDenied},
      {"run a program", dos.ProgramHostPath("C:\\README.EXE", host), doserr::FileNotFound},
      {"list a missing path", dos.FindFirst("C:\\NOPE\\*.*", 0x3F, rec), doserr::PathNotFound},
      {"list below a file", dos.FindFirst("C:\\ZETA.TXT\\*.*", 0x3F, rec), doserr::PathNotFound},
      {"delete in a missing path", dos.Delete("C:\\NOPE\\A.C"), doserr::PathNotFound},
      {"a missing directory's path", dos.RelativeHostPath("C:\\NOPE", rel), doserr::PathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(dostest::Names(dos, "C:\\*.TXT"), std::vector<std::string>{"ZETA.TXT"});
}

// The same query on the host: the host names, whatever DOS names they got.
TEST(DosVolume, RelativeHostPathOnTheHost) {
  dostest::TempTree t;
  t.Dir("My Files");
  t.Dir("My Files/sub dir");
  DosFileSystem dos(t.Root(), "");
  std::vector<std::string> rel;
  ASSERT_EQ(dos.RelativeHostPath("C:\\MYFILE~1\\SUBDIR~1", rel), doserr::Ok);
  EXPECT_EQ(rel, (std::vector<std::string>{"My Files", "sub dir"}));
  EXPECT_EQ(dos.RelativeHostPath("C:\\MYFILE~1\\NONE", rel), doserr::PathNotFound);
}

}  // namespace
