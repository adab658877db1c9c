#!/usr/bin/env bash
# End-to-end: the real program under Xvfb, driven like a user with xdotool.
# Types the card (55 x 91) with the keyboard alone, presses 出力 with the
# space bar, and finds the 132 pieces in a screenshot; then opens the
# settings dialog from the menu, picks the pale yellow swatch, applies, and
# finds the new colour on screen and in the "data" file, and again after a
# restart.
set -euo pipefail

bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
. "$here/lib.sh"
start_xvfb
cd "$work"

# Keyboard only: the focus starts in the series picker; the tab order is
# series, cut, gripper, tail, left, right, product height, product width,
# the two bleeds, the turn switch and the output button.
type_card_and_output() {
  for _ in 1 2 3 4 5 6; do xdotool key --delay 30 Tab; done
  xdotool type --delay 30 55
  xdotool key Tab
  xdotool type --delay 30 91
  for _ in 1 2 3 4; do xdotool key --delay 30 Tab; done
  xdotool key space
  sleep 0.7
}

start_program
# Without a window manager the window lies where it asks to be.
if [ "$win_x $win_y" != "148 145" ]; then
  echo "the main window lies at $win_x $win_y, not at 148 145"
  exit 1
fi
type_card_and_output
screenshot card
keep
python3 "$here/check_screen.py" card "$work/card.ppm" "$win_x" "$win_y"

if [ -e "$work/data" ]; then
  echo "the program wrote data without an apply"
  exit 1
fi

# The settings dialog: menu 設定, swatch 3 (pale yellow), apply.
menu=$(python3 "$here/check_screen.py" menu "$work/card.ppm" "$win_x" "$win_y")
xdotool mousemove $menu click 1
dlg=""
for _ in $(seq 50); do
  dlg=$(xdotool search --onlyvisible --name '^設定$' 2>/dev/null | head -1 || true)
  [ -n "$dlg" ] && break
  sleep 0.1
done
[ -n "$dlg" ] || { echo "the settings dialog did not appear"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dlg")"
# Panel3 lies at (112, 24) in the group at (8, 120); 設定 at (272, 208).
xdotool mousemove $((X + 8 + 112 + 16)) $((Y + 120 + 24 + 8)) click 1
sleep 0.2
xdotool mousemove $((X + 272 + 64)) $((Y + 208 + 16)) click 1
sleep 0.7
screenshot yellow
python3 "$here/check_screen.py" yellow "$work/yellow.ppm" "$win_x" "$win_y"

expected="ffffc00002000000"
got=$(od -An -tx1 -j3 -N8 "$work/data" | tr -d ' \n')
size=$(stat -c %s "$work/data")
if [ "$got" != "$expected" ] || [ "$size" != 1051 ]; then
  echo "data holds $got ($size bytes), want $expected (1051 bytes)"
  exit 1
fi
# A restart reads the new colour back from "data".
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_program
type_card_and_output
screenshot restart
python3 "$here/check_screen.py" yellow "$work/restart.ppm" "$win_x" "$win_y"
keep
echo "end-to-end: 1 passed, 0 failed"
