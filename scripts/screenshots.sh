#!/usr/bin/env bash
# Renders the README's pictures of both programs from headless runs on a
# small fixed drive: a 1.44 MB RAM disk in a mount namespace of its own, so
# that the drive's totals, and with them every picture, come out the same on
# every machine.
#
#   scripts/screenshots.sh BUILD OUTDIR
#
# Exit code 77 when no mount namespace can be had here (nothing written).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: scripts/screenshots.sh BUILD OUTDIR" >&2
  exit 2
fi

if [ -z "${CVSU_SHOTS_INSIDE:-}" ]; then
  if ! unshare -rm true 2>/dev/null; then
    echo "screenshots: no mount namespace available (unshare -rm)" >&2
    exit 77
  fi
  exec env CVSU_SHOTS_INSIDE=1 unshare -rm bash "$0" "$@"
fi

build=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
for prog in cvsu cvsucol snap2png; do
  [ -x "$build/$prog" ] || { echo "screenshots: $build/$prog is not built" >&2; exit 1; }
done

work=$(mktemp -d)
drive="$work/drive"
long="$work/long"
bin="$work/bin"
mkdir -p "$drive" "$long" "$bin"
mount -t tmpfs -o size=1440k,mode=0755 tmpfs "$drive"
trap 'umount "$drive" "$long" 2>/dev/null || true; rm -rf "$work"' EXIT

# A file of the given size below the drive.
file() {
  mkdir -p "$(dirname "$drive/$1")"
  head -c "$2" /dev/zero > "$drive/$1"
}

file AUTOEXEC.BAT 212
file CONFIG.SYS 148
file COMMAND.COM 47845
file DOS/FORMAT.COM 22923
file DOS/EDIT.COM 413
file DOS/QBASIC.EXE 254799
file DOS/QBASIC.HLP 130810
file DOS/README.TXT 61400
file GAMES/TETRIS/TETRIS.EXE 60410
file GAMES/TETRIS/README.TXT 1520
file GAMES/TETRIS/SCORES.DAT 200
file GAMES/CHESS/CHESS.EXE 91322
file GAMES/CHESS/OPENINGS.DAT 30100
file WORK/LETTERS/MOM.TXT 2301
file WORK/LETTERS/BANK.DOC 9216
file WORK/REPORTS/Q1.WK1 15604
file WORK/REPORTS/Q2.WK1 17388
file WORK/REPORTS/README.TXT 800
file WINDOWS/WIN.COM 50904
file WINDOWS/SYSTEM/VGA.DRV 73200

# Runs a program headless in dir with the keys given (and any further
# settings, VAR=value); its screens go to snap.
headless() {
  local dir=$1 program=$2 keys=$3 snap=$4
  shift 4
  rm -f "$snap" "$snap".*.png "$snap".*.cells
  if ! (cd "$dir" && env -i PATH=/usr/bin:/bin HOME="$work" CVSU_KEYS="$keys" CVSU_SNAP="$snap" \
        CVSU_CLOCK="1991-05-23 21:05" "$@" "$program" >/dev/null 2>"$work/errors"); then
    echo "screenshots: $program failed: $(cat "$work/errors")" >&2
    exit 1
  fi
}

snap="$work/cvsu.snap"
headless "$drive" "$build/cvsu" \
  "Snap Enter Down Snap Enter Snap Enter Snap Esc Esc F3 Snap Esc F1 Snap Esc F4 Snap Esc Esc" \
  "$snap"
names=(title map extensions files duplicates help)
for i in "${!names[@]}"; do
  "$build/snap2png" "$snap" "$i" "$out/cvsu-${names[$i]}.png"
done
cp "$snap.0.png" "$out/cvsu-piechart.png"
# The chart as a terminal without sixel or kitty graphics shows it.
"$build/snap2png" -b "$snap.0.cells" 0 "$out/cvsu-piechart-halfblocks.png"

# Today's names on a drive of their own, shown long.
mount -t tmpfs -o size=1440k,mode=0755 tmpfs "$long"
file() {
  mkdir -p "$(dirname "$long/$1")"
  head -c "$2" /dev/zero > "$long/$1"
}
file "Program Files/Mozilla Firefox/firefox" 402112
file "Program Files/Mozilla Firefox/libxul.so" 301004
file "Program Files/Common Files/Microsoft Shared/ink.dll" 52210
file "My Documents/Tax return 2019.pdf" 88140
file "My Documents/Letter to the landlord.odt" 21488
file "Music/Édith Piaf/La vie en rose.ogg" 190330
file "Music/Café del Mar/Volumen 1.ogg" 160120
file "Pictures/Holidays in Brittany 2019/IMG_0001.jpg" 81224
file "Pictures/Holidays in Brittany 2019/IMG_0002.jpg" 79004
file ".config/gtk-3.0/settings.ini" 96
snap="$work/long.snap"
headless "$long" "$build/cvsu" "Enter Snap Esc" "$snap" CVSU_NAMES=long
"$build/snap2png" "$snap" 0 "$out/cvsu-map-long-names.png"

cp "$build/cvsu" "$bin/cvsu"
headless "$bin" "$build/cvsucol" "Left Left Down Snap Esc" "$work/cvsucol.snap"
"$build/snap2png" "$work/cvsucol.snap" 0 "$out/cvsucol.png"
