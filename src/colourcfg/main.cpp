// The colour configurator: sets the survey program's colours in its
// executable.  "--help" and "--version" only print what it does; every
// other argument is ignored.
#include <cstdio>
#include <cstring>

#include "colourcfg/configurator.h"
#include "platform/term/start.h"

namespace {

constexpr char kUsage[] =
    "cvsucol 2.31 - sets the colours of cvsu\n"
    "\n"
    "Usage: cvsucol\n"
    "\n"
    "Start it in the directory that holds cvsu (CVSU.EXE). It lets you choose\n"
    "the colours of cvsu's screens and whether its title screen waits for\n"
    "Enter, and writes them into that file; cvsu shows them at its next start.\n"
    "Esc leaves the file as it was.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  auto m = pc::StartMachine();
  colourcfg::RunConfigurator(*m);
}
