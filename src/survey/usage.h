// What "cvsu --help" and "cvsu --version" print.
#pragma once

namespace survey {

// The version answer on a line of its own, newline included. It carries the same number that opens
// kUsage's first line.
constexpr char kVersionLine[] = "cvsu 2.33\n";

// The usage text is one constant made of adjacent string literals, each ending in its own newline,
// so it prints as it stands with no formatting. CVSU_LIMITS and CVSU_NAMES are read through
// ChooseLimits and ChooseNames. Only "none" counts for the first, and "long", "short" or empty for
// the second; any other value of either ends the program with a message.
constexpr char kUsage[] =
    "cvsu 2.33 - shows where the space on a drive went\n"
    "\n"
    "Usage: cvsu [-a|--all] [--long-names] [drive | directory]\n"
    "       cvsu [-a|--all] --import FILE [--compare OLD]\n"
    "       cvsu [-a|--all] --compare OLD [drive | directory]\n"
    "       cvsu --export FILE [drive | directory]\n"
    "       cvsu --compare OLD --report [drive | directory | --import FILE]\n"
    "       cvsu -h|--help | -V|--version\n"
    "\n"
    "Scans a drive and shows its directories as a scrolling map with their\n"
    "bytes, files and shares.  A drive is one letter, alone or followed by\n"
    "\":\" (a, A: and a:\\games all mean drive A; one that cannot be read is\n"
    "ignored); a directory is surveyed as drive C:, as the directory cvsu was\n"
    "started in is without an argument.  Options may come before or after it;\n"
    "-- ends them.  --all lifts the 1990 table bounds; --long-names shows the\n"
    "host's long names in place of the 8.3 names (files are still reached by\n"
    "their 8.3 names).  After the screen is gone, cvsu tells on standard error\n"
    "what the screens had no room for: bounds reached, files deleted, files\n"
    "written.\n"
    "\n"
    "Keys: Up Down PgUp PgDn Home End move the highlight; Esc leaves a window,\n"
    "and cvsu from the map.  In the map: Enter the directory's files by\n"
    "extension (F3 F4 F5 sort them), F1 help, F2 save the summary ddYYMMDD.cvu,\n"
    "F3 duplicate names (F5 there writes CVSU.DUP), F4 pie chart.  Enter on an\n"
    "extension: its files (F3 F5 sort, Del deletes one after a Y/N question,\n"
    "Enter hands it to the viewer).\n"
    "\n"
    "Scan files (the JSON format of ncdu -o and gdu -o): --export FILE writes\n"
    "the drive's whole tree to FILE (- for standard output) and shows no\n"
    "screen; --import FILE surveys a scan written by cvsu, ncdu or gdu (- for\n"
    "standard input) as a read-only drive C:, the start directory being D:,\n"
    "where F2 and F5 write; --compare OLD adds F6 to the map: the directories\n"
    "whose own bytes or files changed since the export OLD; with --report it\n"
    "prints them as \"+bytes<TAB>+files<TAB>path\" and shows no screen.\n"
    "\n"
    "Settings:\n"
    "  CVSU_DRIVES   further drives, e.g. \"D=/mnt/usb;E=/srv/data\" (Z: is /)\n"
    "  CVSU_ADAPTER  mono for a monochrome screen; vga (default), ega or cga\n"
    "  NO_COLOR      when set, a monochrome screen\n"
    "  CVSU_LIMITS   none lifts the 1990 table bounds (200 directories, 4,000\n"
    "                names, 250 extensions, 400 files), as --all does\n"
    "  CVSU_QUIET    1: nothing on standard error after the screen is gone\n"
    "  CVSU_NAMES    long shows long names, as --long-names does; short (the\n"
    "                default) the 8.3 names\n"
    "Viewer: an executable named show (or show.com) in a directory of PATH; it\n"
    "gets the file's path as its argument.\n"
    "Colours: run cvsucol in the directory that holds cvsu.  See cvsu(1).\n";

}  // namespace survey
