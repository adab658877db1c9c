#!/usr/bin/env bash
# End-to-end under a real window manager (openbox), driven with xdotool:
#  - the main window's frame lies at (148, 145);
#  - the settings dialog's frame lies over the middle of the main window's,
#    from the outer sizes with the halving shift, from the moment it shows,
#    at the first opening and at a later one;
#  - the dialog's first focus is キャンセル, so Space cancels;
#  - the focus then returns to the field that had it;
#  - the main Delete key edits a field, and Alt does not leave it.
set -euo pipefail

bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
. "$here/lib.sh"
start_xvfb
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!

fail() { echo "window manager: $*"; keep; exit 1; }

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
wait_until wm_running || fail "openbox did not start"

# Sets frame_l, frame_r, frame_t, frame_b to the window's frame (left,
# right, top, bottom), once the window manager has framed it. Called
# directly, never in a substitution, so that its failure ends the script
# with its own message.
read_frame() {
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  case "$e" in *=*) ;; *) return 1 ;; esac
  read -r frame_l frame_r frame_t frame_b <<<"$(echo "$e" | sed 's/.*= //; s/,//g')"
}
frame_extents() {
  wait_until read_frame "$1" || fail "window $1 got no frame"
}

# Waits for the dialog (sets dlg) and checks that its frame lies over the
# middle of the main window's and stays where it first showed.
check_dialog_place() {
  dlg=$(wait_window '^設定$') || fail "$1: the settings dialog did not appear"
  local places="" dl dr dt db dx dy want_left want_top distinct
  for _ in $(seq 20); do
    client_origin "$dlg"
    places="$places $origin_x,$origin_y"
    sleep 0.025
  done
  frame_extents "$dlg"
  dl=$frame_l dr=$frame_r dt=$frame_t db=$frame_b
  client_origin "$dlg"
  dx=$origin_x dy=$origin_y
  want_left=$((main_left + ((main_w - (549 + dl + dr)) >> 1)))
  want_top=$((main_top + ((main_h - (248 + dt + db)) >> 1)))
  [ "$((dx - dl)) $((dy - dt))" = "$want_left $want_top" ] ||
    fail "$1: dialog frame at $((dx - dl)) $((dy - dt)), want $want_left $want_top"
  distinct=$(echo "$places" | tr ' ' '\n' | sed '/^$/d' | sort -u | wc -l)
  [ "$distinct" = 1 ] || fail "$1: the dialog moved after showing:$places"
}

start_program
# The program moves its frame once the window manager has framed the
# window; on a busy machine that can come after the window shows.
main_frame_placed() {
  frame_extents "$win"
  client_origin "$win"
  main_left=$((origin_x - frame_l))
  main_top=$((origin_y - frame_t))
  [ "$main_left $main_top" = "148 145" ]
}
wait_until main_frame_placed ||
  fail "main frame at $main_left $main_top, want 148 145 (frame $frame_l $frame_r $frame_t $frame_b)"
l=$frame_l r=$frame_r t=$frame_t b=$frame_b
win_x=$origin_x win_y=$origin_y
main_w=$((861 + l + r))
main_h=$(($(xwininfo -id "$win" | awk '/Height/ {print $NF}') + t + b))

# Keyboard only to the product height: "505", two steps left and the main
# Delete key make 55. Then 91 and two points in the width, Alt into the menu
# bar and Escape back: leaving the field would show the conversion error.
for _ in 1 2 3 4 5 6; do xdotool key --delay 30 Tab; done
xdotool type --delay 30 505
xdotool key --delay 30 Left Left Delete Tab
xdotool type --delay 30 91..
xdotool key --delay 100 alt
xdotool key --delay 100 Escape
# The focus goes back to the main window either way; an error box would
# show by then.
wait_until has_focus "$win" || fail "the main window lost the focus after Alt"
sleep 0.3
if find_window '^mironea$'; then
  fail "Alt left the field: an error box opened"
fi
xdotool key --delay 30 BackSpace BackSpace

# 設定 with the mouse, the width field still focused.
menu_x=$((win_x + 20))
menu_y=$((win_y + 9))
xdotool mousemove "$menu_x" "$menu_y" click 1
check_dialog_place "first opening"
screenshot dialog

# The first focus is キャンセル: Space closes the dialog and writes nothing.
wait_until has_focus "$dlg" || fail "the dialog did not take the focus"
xdotool key space
wait_window_gone '^設定$' || fail "Space did not cancel the dialog"
[ ! -e "$work/data" ] || fail "cancel wrote data"

# Back in the width field: four Tabs reach 出力, Space draws the card.
wait_until has_focus "$win" || fail "the focus did not return to the main window"
xdotool key --delay 30 Tab Tab Tab Tab space
screenshot_until card card || fail "the card was not drawn"
keep

# A later opening lies in the same place; the close button at the right
# end of the title bar closes it.
xdotool mousemove "$menu_x" "$menu_y" click 1
check_dialog_place "second opening"
frame_extents "$dlg"
client_origin "$dlg"
xdotool mousemove $((origin_x + 549 + frame_r - 12)) $((origin_y - frame_t / 2)) click 1
wait_window_gone '^設定$' || fail "the title bar's close button did not close the dialog"
kill -0 "$app_pid" || fail "the program ended"
echo "window manager: 1 passed, 0 failed"
