// Reading a scan file with RapidJSON's event reader: iterative, so that no
// nesting depth can exhaust the stack, and without checking UTF-8, so that
// the raw bytes of names that are not UTF-8 load as they are.
#include "platform/scanfile/scanreader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <new>

#include "platform/scanfile/scanhandler.h"
#include "platform/scanfile/scaninput.h"

namespace scanfile {

namespace {

ReadResult Parse(ScanInput& in, ScanTree& tree) {
  ScanHandler handler(in, tree);
  rapidjson::Reader reader;
  const rapidjson::ParseResult parsed =
      reader.Parse<rapidjson::kParseIterativeFlag>(in, handler);
  ReadResult r;
  if (parsed && handler.Complete()) {
    r.ok = true;
    return r;
  }
  if (!handler.Settle() || parsed.Code() == rapidjson::kParseErrorTermination) {
    r.offset = handler.ErrorAt();
    r.message = handler.Message();
  } else if (in.ReadError() != 0) {
    r.offset = in.Tell();
    r.message = std::string("cannot read: ") + std::strerror(in.ReadError());
  } else if (parsed.Code() == rapidjson::kParseErrorDocumentEmpty) {
    r.offset = parsed.Offset();
    r.message = "not a scan file: it is empty";
  } else if (in.Ended() && parsed.Offset() >= in.Tell()) {
    r.offset = parsed.Offset();
    r.message = "the file ends too early (truncated)";
  } else {
    r.offset = parsed.Offset();
    r.message = std::string("not JSON: ") + rapidjson::GetParseError_En(parsed.Code());
  }
  tree = ScanTree();
  return r;
}

// Memory running out while the tree is built is told as the reading's
// failure, at the byte it had reached.
ReadResult Read(ScanInput& in, ScanTree& tree) {
  try {
    return Parse(in, tree);
  } catch (const std::bad_alloc&) {
    tree = ScanTree();
    ReadResult r;
    r.offset = in.Tell();
    r.message = "not enough memory to hold the scan";
    return r;
  }
}

}  // namespace

ReadResult ReadScan(int fd, ScanTree& tree) {
  ScanInput in(fd);
  return Read(in, tree);
}

ReadResult ReadScan(std::string_view bytes, ScanTree& tree) {
  ScanInput in(bytes);
  return Read(in, tree);
}

std::string Describe(const ReadResult& result) {
  return "byte " + std::to_string(result.offset) + ": " + result.message;
}

}  // namespace scanfile
