// The survey program's lines for the account.
#include "survey/account.h"

namespace survey {

namespace {

// Put in front of every line that Tell and TellOnce add.
constexpr char kLead[] = "cvsu: ";

// A DOS path made to name a directory: a bare drive "C:" names its root.
std::string AsDirectory(std::string_view dir) {
  // Empty means the current directory, passed to the host lookup as ".".
  if (dir.empty()) return ".";
  // "C:" becomes "C:\", so the lookup gets that drive's root.
  if (dir.size() == 2 && dir[1] == ':') return std::string(dir) + "\\";
  return std::string(dir);
}

}  // namespace

std::string ShownHostPath(Program& p, std::string_view dosPath) {
  const std::string host = p.m.dos.HostPathOf(AsDirectory(dosPath));
  return pc::ShownHostText(host.empty() ? std::string(dosPath) : host);
}

std::string ShownHostPathIn(Program& p, std::string_view dir, std::string_view name) {
  // Adds a backslash only when dir is neither empty nor already ends in one: "GAMES" and "X" give
  // "GAMES\X", and "C:\" and "X" give "C:\X".
  const std::string full = std::string(dir) + (dir.empty() || dir.back() == '\\' ? "" : "\\") +
                           std::string(name);
  const std::string host = p.m.dos.HostPathOf(full);
  if (!host.empty()) return pc::ShownHostText(host);
  // When the full path has no host path, the directory's host path is tried and the name is joined
  // to it with "/".
  std::string hostDir = p.m.dos.HostPathOf(AsDirectory(dir));
  if (hostDir.empty()) return pc::ShownHostText(full);
  if (hostDir.back() != '/') hostDir += '/';
  return pc::ShownHostText(hostDir + std::string(name));
}

void Tell(Program& p, std::string_view text) { p.m.account.Add(kLead + std::string(text)); }

void TellOnce(Program& p, std::string_view key, std::string_view text) {
  p.m.account.AddOnce(key, kLead + std::string(text));
}

}  // namespace survey
