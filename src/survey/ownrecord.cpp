// The survey program's own colour record: its one copy in the executable,
// read back from the loaded image.
#include "colourrecord/colourrecord.h"

// The record as shipped.  It lives in a section of its own, which the link
// of the survey program places at a fixed file offset; the configurator
// rewrites its digits in the file.  It is given in assembly so that this is
// the only copy of the marker: the compiler knows nothing of its value, so
// it is neither folded into code nor repeated in the debugging information.
asm(".pushsection .cvsu_colour, \"a\"\n"
    "cvsu_colour_record:\n"
    "  .ascii \"CVSUA11030115041413150400141411MARKB\"\n"
    ".popsection\n");
extern "C" __attribute__((visibility("hidden")))
const char cvsu_colour_record[survey::kRecordLength];

namespace survey {

// Copies the record out of the mapped image through a volatile pointer, so
// that the bytes are those of the file as loaded, never a folded constant.
std::string ReadOwnColourRecord() {
  const volatile char* const image = cvsu_colour_record;
  std::string record(kRecordLength, ' ');
  for (int i = 0; i < kRecordLength; ++i) record[i] = image[i];
  return record;
}

}  // namespace survey
