// Walking one directory listing entry by entry.
#include "survey/dirlister.h"

#include <string>

namespace survey {

uint16_t ForEachFile(DirLister& lister, std::string_view mask, uint8_t attributes,
                     const std::function<void(const pc::SearchRec&)>& each) {
  pc::SearchRec rec;
  uint16_t err = lister.FindFirst(mask, attributes, rec);
  // An empty listing ends here with FindFirst's own error, so a mask that matches nothing reports
  // NoMoreFiles rather than Ok.
  if (err != pc::doserr::Ok) return err;
  while (err == pc::doserr::Ok) {
    each(rec);
    err = lister.FindNext(rec);
  }
  // Only NoMoreFiles after at least one entry counts as success; any other error passes through.
  return err == pc::doserr::NoMoreFiles ? pc::doserr::Ok : err;
}

}  // namespace survey
