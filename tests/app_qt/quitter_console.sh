#!/usr/bin/env bash
# "Fichier > Quitter" as a user does it, on the real console against the test relay: under a display of its
# own (Xvfb, no window manager) the console starts, xdotool clicks "Fichier" in its menu bar and picks
# the menu's last command, "Quitter", with the keyboard (Up, Return). The process must end with status 0
# and free its single-instance slot: a second console started while the first runs gives up at once, one
# started after it has ended shows its window (and quits the same way).
#
#   quitter_console.sh VELARIN_CONSOLE ORVIK_TEST_RELAY VERSION
#
# Exits 77 (skipped) when xvfb-run or xdotool is missing. Every wait polls with a bound.
set -euo pipefail
CONSOLE=$1 RELAIS=$2 VERSION=$3

for outil in Xvfb xdotool; do
  command -v "$outil" >/dev/null || { echo "skipped: $outil is missing (scripts/install-deps installs it)"; exit 77; }
done

RACINE_TMP=${ORVIK_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$RACINE_TMP"
DOSSIER=$(mktemp -d "$RACINE_TMP/quitter-console.XXXXXX")
mkdir -m 0700 "$DOSSIER/run"
# The console's folders and its instance slots in this test's own folder.
export XDG_RUNTIME_DIR="$DOSSIER/run" ORVIK_RACINE_DOSSIERS="$DOSSIER/dossiers" QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR
# Under the sanitizers: the D-Bus buffer Qt's xcb platform keeps until the library unloads.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../support" && pwd)/lsan-qt.supp"
PIDS=()
fin() {
  for p in "${PIDS[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$DOSSIER"
}
trap fin EXIT

# Polls COMMAND… every tenth of a second for at most SECONDS; its status.
attendre() {
  local fin=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$fin" ] || return 1
    sleep 0.1
  done
}
echec() {
  echo "FAILED: $*" >&2
  for f in "$DOSSIER"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done
  exit 1
}

# A display of its own: Xvfb picks a free number and says it (xvfb-run -a can give two runs the same number,
# and one then cannot connect). Without -noreset the server resets when its last client leaves, and a
# console started then (the third, once the first has quit) cannot connect ("could not connect to display").
Xvfb -displayfd 3 -screen 0 3200x2400x24 -nolisten tcp -noreset 3>"$DOSSIER/affichage" >"$DOSSIER/xvfb.log" 2>&1 &
PIDS+=($!)
attendre 30 test -s "$DOSSIER/affichage" || echec "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$DOSSIER/affichage")"

"$RELAIS" --tcp 127.0.0.1:0 --administre "$VERSION" >"$DOSSIER/relais.log" 2>&1 &
PIDS+=($!)
attendre 60 grep -q '^pret' "$DOSSIER/relais.log" || echec "the test relay did not start"
PORT=$(sed -n 's/^tcp 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$DOSSIER/relais.log")

fenetre_de() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
a_une_fenetre() {
  kill -0 "$1" 2>/dev/null || echec "console $1 ended before showing its window"
  [ -n "$(fenetre_de "$1")" ]
}
nombre_fenetres() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
a_plus_de_fenetres() { [ "$(nombre_fenetres "$1")" -gt "$2" ]; }
termine() { ! kill -0 "$1" 2>/dev/null; }

# Starts a console (its pid in CONSOLE_PID), log N.
lancer_console() {
  "$CONSOLE" -AdminDistance -AdresseServeur 127.0.0.1 -PortServeur "$PORT" >"$DOSSIER/console-$1.log" 2>&1 &
  CONSOLE_PID=$!
  PIDS+=("$CONSOLE_PID")
}

# "Fichier > Quitter" on the console PID's window; then the process ends with status 0.
quitter() {
  local pid=$1 fenetre x y fenetres
  attendre 120 a_une_fenetre "$pid" || echec "console $pid showed no window"
  fenetre=$(fenetre_de "$pid")
  attendre 30 xdotool getwindowname "$fenetre" >/dev/null || echec "window $fenetre"
  eval "$(xdotool getwindowgeometry --shell "$fenetre")"
  x=$X y=$Y
  fenetres=$(nombre_fenetres "$pid")
  # "Fichier", the first command of the menu bar along the window's top edge; its menu opens in a window
  # of its own, whose last command is "Quitter".
  # The window maps before its menu bar is laid out, and a busy start may not have placed it yet: the user
  # clicks again when the first click found nothing (at most six times, five seconds apart).
  local essai
  for essai in 1 2 3 4 5 6; do
    xdotool mousemove "$((x + 25))" "$((y + 12))" click 1
    attendre 5 a_plus_de_fenetres "$pid" "$fenetres" && break
    [ "$essai" -lt 6 ] || echec "the Fichier menu did not open"
  done
  xdotool key Up Return
  attendre 60 termine "$pid" || echec "console $pid still runs after Quitter"
  local statut=0
  wait "$pid" || statut=$?
  [ "$statut" -eq 0 ] || echec "console $pid ended with status $statut"
}

lancer_console 1
PREMIERE=$CONSOLE_PID
attendre 120 a_une_fenetre "$PREMIERE" || echec "the first console showed no window"
# Its slot is taken: a second console gives up without a window of its own.
lancer_console 2
attendre 60 termine "$CONSOLE_PID" || echec "a second console kept running beside the first"
termine "$PREMIERE" && echec "the first console ended when the second started"
quitter "$PREMIERE"
# The slot is free again: a new console runs and shows its window.
lancer_console 3
quitter "$CONSOLE_PID"
echo "Quitter ends the console and frees its slot"
