// A scan read from a file as a drive of the DOS services: listed, named and
// searched as the host directory it was made from, refused every change,
// and nothing of it handed to a host program.
#include "platform/scanfile/scanvolume.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos_test_tree.h"
#include "platform/scanfile/scanreader.h"

namespace {

using pc::DosFileSystem;
namespace doserr = pc::doserr;

constexpr uint64_t kDev = 0x5343414E00000001ull;

std::unique_ptr<scanfile::ScanVolume> Volume(const std::string& meta, const std::string& root) {
  scanfile::ScanTree tree;
  const auto r = scanfile::ReadScan("[1,2," + meta + "," + root + "]", tree);
  EXPECT_TRUE(r.ok) << scanfile::Describe(r);
  return std::make_unique<scanfile::ScanVolume>(std::move(tree), kDev);
}

const char kRoot[] = R"([{"name":"/srv/scan"},
  {"name":"zeta.txt","asize":5},{"name":".profile","asize":7},
  {"name":"Report 2024.doc","asize":3000000000},
  {"name":"link","asize":4,"notreg":true},
  {"name":"h1","asize":9,"ino":5,"hlnkc":true,"nlink":2},
  [{"name":"Long Directory"},{"name":"b","asize":2},{"name":"h2","asize":9,"ino":5,"hlnkc":true,"nlink":2},
   [{"name":"deep"},{"name":"x.bin","asize":1099511627776}]],
  [{"name":"locked","read_error":true}],
  [{"name":"half","read_error":true},{"name":"seen","asize":1}],
  [{"name":"mnt","excluded":"otherfs"}],
  {"name":"proc","excluded":"kernfs"}])";

TEST(ScanVolume, ListsTheScanAsTheHostWould) {
  dostest::TempTree t;
  DosFileSystem dos(t.Root(), "");
  dos.Mount('C', Volume(R"({"cvsu_total":5000,"cvsu_free":1000})", kRoot));
  std::vector<std::string> names;
  for (const auto& r : dostest::List(dos, "C:\\*.*"))
    names.push_back(r.name + "=" + r.hostName + "/" + std::to_string(r.attr) + "/" +
                    std::to_string(r.size));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "PROFIL~1=.profile/34/7", "LONGDI~1=Long Directory/16/0",
                       "REPORT~1.DOC=Report 2024.doc/32/3000000000", "H1=h1/32/9",
                       "HALF=half/16/0", "LINK=link/32/4", "LOCKED=locked/16/0",
                       "MNT=mnt/16/0", "PROC=proc/32/0", "ZETA.TXT=zeta.txt/32/5"}));
  EXPECT_EQ(dostest::Names(dos, "C:\\LONGDI~1\\DEEP\\*.*"),
            (std::vector<std::string>{".", "..", "X.BIN"}));
  // A directory that could not be read is refused as on the host, unless
  // part of it was read; a mount point shows nothing.
  pc::SearchRec rec;
  EXPECT_EQ(dos.FindFirst("C:\\LOCKED\\*.*", 0x3F, rec), doserr::AccessDenied);
  EXPECT_EQ(dostest::Names(dos, "C:\\HALF\\*.*"), (std::vector<std::string>{".", "..", "SEEN"}));
  EXPECT_EQ(dostest::Names(dos, "C:\\MNT\\*.*"), (std::vector<std::string>{".", ".."}));
  int64_t total = 0, free = 0;
  ASSERT_EQ(dos.DiskSpace('C', total, free), doserr::Ok);
  EXPECT_EQ(total, 5000);
  EXPECT_EQ(free, 1000);
  std::vector<std::string> rel;
  ASSERT_EQ(dos.RelativeHostPath("C:\\LONGDI~1\\DEEP", rel), doserr::Ok);
  EXPECT_EQ(rel, (std::vector<std::string>{"Long Directory", "deep"}));
}

// Nothing can be changed, opened or run; no DOS path leads to a host path,
// where a file of the same name on this machine would be taken for it.
TEST(ScanVolume, ReadOnlyAndNoHostPaths) {
  dostest::TempTree t;
  DosFileSystem dos(t.Root(), "");
  dos.Mount('C', Volume("{}", kRoot));
  uint16_t handle = 0;
  std::string host;
  EXPECT_EQ(dos.Delete("C:\\ZETA.TXT"), doserr::AccessDenied);
  EXPECT_EQ(dos.Create("C:\\NEW.TXT", handle), doserr::AccessDenied);
  EXPECT_EQ(dos.Open("C:\\ZETA.TXT", pc::OpenMode::Read, handle), doserr::FileNotFound);
  EXPECT_EQ(dos.ProgramHostPath("C:\\ZETA.TXT", host), doserr::FileNotFound);
  EXPECT_EQ(dos.HostPathOf("C:\\ZETA.TXT"), "");
  EXPECT_EQ(dos.HostPathOf("C:\\"), "");
  EXPECT_EQ(dos.DosPathOfHost("/srv/scan/zeta.txt"), "");
  int64_t total = -1, free = -1;
  ASSERT_EQ(dos.DiskSpace('C', total, free), doserr::Ok);
  EXPECT_EQ(total, 0);  // a file without cvsu's totals
  EXPECT_EQ(free, 0);
}

}  // namespace
