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

start_program
# Without a window manager the window lies where it asks to be.
if [ "$win_x $win_y" != "148 145" ]; then
  echo "the main window lies at $win_x $win_y, not at 148 145"
  exit 1
fi
type_card_and_output
screenshot_until card card || { keep; exit 1; }
keep

if [ -e "$work/data" ]; then
  echo "the program wrote data without an apply"
  exit 1
fi

# The settings dialog: menu 設定, swatch 3 (pale yellow), apply.
menu=$(python3 "$here/check_screen.py" menu "$work/card.ppm" "$win_x" "$win_y")
xdotool mousemove $menu click 1
dlg=$(wait_window '^設定$') || { echo "the settings dialog did not appear"; exit 1; }
wait_until has_focus "$dlg" || { echo "the settings dialog did not take the focus"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$dlg")"
# Panel3 lies at (112, 24) in the group at (8, 120); 設定 at (272, 208).
xdotool mousemove $((X + 8 + 112 + 16)) $((Y + 120 + 24 + 8)) click 1
xdotool mousemove $((X + 272 + 64)) $((Y + 208 + 16)) click 1
wait_window_gone '^設定$' || { echo "applying did not close the dialog"; exit 1; }
screenshot_until yellow yellow || { keep; exit 1; }

data_written() { [ "$(stat -c %s "$work/data" 2>/dev/null)" = 1051 ]; }
wait_until data_written || { echo "applying wrote no 1051-byte data file"; exit 1; }
expected="ffffc00002000000"
got=$(od -An -tx1 -j3 -N8 "$work/data" | tr -d ' \n')
size=$(stat -c %s "$work/data")
if [ "$got" != "$expected" ] || [ "$size" != 1051 ]; then
  echo "data holds $got ($size bytes), want $expected (1051 bytes)"
  exit 1
fi
# A restart reads the new colour back from "data".
check_log
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_program
type_card_and_output
screenshot_until restart yellow || { keep; exit 1; }
keep
check_log
echo "end-to-end: 1 passed, 0 failed"
