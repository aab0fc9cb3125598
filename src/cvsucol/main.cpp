// The colour configurator: sets the survey program's colours in its
// executable.  "--help"/"-h" and "--version"/"-V" as the first argument
// only print; every other argument is ignored.
#include "colourcfg/configurator.h"
#include "platform/term/start.h"

namespace {

constexpr char kVersionLine[] = "cvsucol 2.31\n";

constexpr char kUsage[] =
    "cvsucol 2.31 - sets the colours of cvsu\n"
    "\n"
    "Usage: cvsucol\n"
    "       cvsucol -h|--help | -V|--version\n"
    "\n"
    "Start it in the directory that holds cvsu (CVSU.EXE), as a user who may\n"
    "write that file; for an installed cvsu, e.g.: cd /usr/local/bin && sudo\n"
    "./cvsucol.  It lets you choose the colours of cvsu's screens and whether\n"
    "its title screen waits for Enter, and writes them into that file; cvsu\n"
    "shows them at its next start.\n"
    "\n"
    "Keys: the arrow keys pick the colours, Enter takes them; F1 help, F2 a\n"
    "full-screen preview, F3 the shipped colours.  Esc leaves the file as it\n"
    "was.  See cvsucol(1).\n";

}  // namespace

int main(int argc, char** argv) {
  pc::AnswerInfoOption(argc, argv, {"cvsucol", kVersionLine, kUsage});
  auto m = pc::StartMachine();
  colourcfg::RunConfigurator(*m);
}
