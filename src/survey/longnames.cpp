// The long names of the directory table's rows and the paths made of them,
// kept only when the screens show long names.
#include "screenutil/screenutil.h"
#include "survey/dirtable.h"

namespace survey {

void SetLongName(DirTable& table, int32_t n, std::string_view hostName) {
  if (hostName.empty() || hostName.size() > 0xFF || hostName == table.rows[n].Name) return;
  Slot(table.longAt, n) = static_cast<uint64_t>(table.longNames.size()) << 8 | hostName.size();
  table.longNames.append(hostName);
}

std::string_view LongNameOf(const DirTable& table, int32_t n) {
  if (n < 0 || static_cast<size_t>(n) >= table.longAt.size()) return {};
  const uint64_t at = table.longAt[static_cast<size_t>(n)];
  return std::string_view(table.longNames).substr(at >> 8, at & 0xFF);
}

std::string LongPath(const DirTable& table, int32_t n) {
  std::vector<std::string> parts;
  for (int32_t i = n; i > 0; i = table.rows[i].Parent) {
    const std::string_view host = LongNameOf(table, i);
    parts.push_back(host.empty() ? table.rows[i].Name : su::ShownHostName(host));
  }
  std::string path;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!path.empty()) path += '\\';
    path += *part;
  }
  return path;
}

}  // namespace survey
