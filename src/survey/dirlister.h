// Where directory listings come from, and the one loop that walks a listing
// entry by entry.  The machine's DOS services are the lister of a run; tests
// hand in a fake that can fail with any DOS error.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/dos.h"

namespace survey {

// Find first / find next as the DOS services give them.  FindFirstBelow
// lists a subdirectory that the search of parent has just returned,
// reached from the directory parent lists rather than through its full
// path (wildcard "*.*"), as a scan going down a tree of any depth does.
class DirLister {
 public:
  virtual ~DirLister() = default;
  virtual uint16_t FindFirst(std::string_view pathMask, uint8_t attrMask, pc::SearchRec& rec) = 0;
  virtual uint16_t FindFirstBelow(const pc::SearchRec& parent, std::string_view subdir,
                                  std::string_view wildcard, uint8_t attrMask,
                                  pc::SearchRec& rec) = 0;
  virtual uint16_t FindNext(pc::SearchRec& rec) = 0;
};

// The listings of a machine's DOS file services.
class DosLister : public DirLister {
 public:
  explicit DosLister(pc::DosFileSystem& dos) : dos_(dos) {}
  uint16_t FindFirst(std::string_view pathMask, uint8_t attrMask, pc::SearchRec& rec) override {
    return dos_.FindFirst(pathMask, attrMask, rec);
  }
  uint16_t FindFirstBelow(const pc::SearchRec& parent, std::string_view subdir,
                          std::string_view wildcard, uint8_t attrMask,
                          pc::SearchRec& rec) override {
    return dos_.FindFirstBelow(parent, subdir, wildcard, attrMask, rec);
  }
  uint16_t FindNext(pc::SearchRec& rec) override { return dos_.FindNext(rec); }

 private:
  pc::DosFileSystem& dos_;
};

// Calls each for every entry that mask (a full directory path and a
// wildcard, used whole: a shortened path could name another directory)
// lists with the attribute mask.  0 when the listing ran to its end, 18
// when nothing matched at all, otherwise the DOS error that stopped it.
uint16_t ForEachFile(DirLister& lister, std::string_view mask, uint8_t attributes,
                     const std::function<void(const pc::SearchRec&)>& each);

}  // namespace survey
