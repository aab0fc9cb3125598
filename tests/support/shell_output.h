// A shell command run for the tests: its standard output, whole, and its
// wait status as pclose gives it (-1 when it could not be started).
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

struct ShellRun {
  std::string out;
  int status = -1;
};

inline ShellRun ShellOutput(const std::string& command) {
  ShellRun r;
  FILE* f = popen(command.c_str(), "r");
  if (f == nullptr) return r;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) r.out.append(buf, n);
  r.status = pclose(f);
  return r;
}

}  // namespace testing_support
