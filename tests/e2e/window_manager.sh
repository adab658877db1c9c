#!/usr/bin/env bash
# End-to-end under a real window manager (openbox), driven with xdotool:
#  - the main window's frame lies at (148, 145);
#  - the settings dialog's frame lies over the middle of the main window's,
#    from the outer sizes with the halving shift, from the moment it shows,
#    at the first opening and at a later one;
#  - the dialog's first focus is キャンセル, so Space cancels;
#  - the focus then returns to the field that had it;
#  - the main Delete key edits a field, and Alt does not leave it;
#  - 用紙比較 opens on the free height above a taskbar, beside the main
#    window's fields, and closed hands the focus back.
set -euo pipefail

bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
. "$here/lib.sh"
start_xvfb
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!

fail() { echo "window manager: $*"; keep; exit 1; }

# Until then xprop says "no such atom on any window".
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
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

# The dialog asks the window manager for neither minimising nor maximising
# (Motif functions and decorations) and is transient for the main window;
# openbox still offers to minimise it (it ignores those Motif bits), so
# minimised all the same it comes back at once. It cannot be maximised,
# neither from its title bar's button nor by a double click on the title
# bar, and keeps the focus when the main window is clicked: a key then
# still reaches the dialog.
xdotool mousemove "$menu_x" "$menu_y" click 1
dlg=$(wait_window '^設定$') || fail "third opening: the dialog did not appear"
wait_until has_focus "$dlg" || fail "third opening: the dialog did not take the focus"
read -r _ _ mwm_flags mwm_functions mwm_decorations _ < <(xprop -id "$dlg" _MOTIF_WM_HINTS | tr -d ',')
[ $((mwm_flags & 3)) = 3 ] && [ $((mwm_functions & 0x18)) = 0 ] && [ $((mwm_decorations & 0x60)) = 0 ] ||
  fail "the dialog's Motif hints allow minimising or maximising: $mwm_functions $mwm_decorations"
actions=$(xprop -id "$dlg" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
echo "window manager: the dialog's allowed actions: ${actions#*= }"
case "$actions" in
  *MAXIMIZE*) fail "the dialog may be maximised: $actions" ;;
esac
xprop -id "$dlg" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$win")" ||
  fail "the dialog is not transient for the main window"
dialog_shown() {
  find_window '^設定$' && ! xprop -id "$dlg" _NET_WM_STATE | grep -q HIDDEN
}
frame_extents "$dlg"
client_origin "$dlg"
# The title bar's buttons, from its right end: close, maximise, minimise.
close_x=$((origin_x + 549 + frame_r - 12))
title_y=$((origin_y - frame_t / 2))
screenshot wm_buttons
xdotool mousemove $((close_x - 32)) "$title_y" click 1
sleep 1
wait_until dialog_shown || fail "the dialog minimised from its title bar did not come back"
xdotool windowminimize "$dlg" 2>/dev/null || true
sleep 1
wait_until dialog_shown || fail "the dialog minimised by request did not come back"
for click in "$((close_x - 16)) $title_y 1" "$((origin_x + 100)) $title_y 2"; do
  read -r x y n <<<"$click"
  xdotool mousemove "$x" "$y" click --repeat "$n" --delay 80 1
  sleep 0.7
  [ "$(xwininfo -id "$dlg" | awk '/Width/ {w=$NF} /Height/ {h=$NF} END {print w "x" h}')" = "549x248" ] ||
    fail "the dialog changed its size on $n click(s) at $x $y of its title bar"
done
# The product height field, left of the dialog.
xdotool mousemove $((win_x + 100)) $((win_y + 195)) click 1
sleep 0.7
wait_until has_focus "$dlg" || fail "a click on the main window took the focus from the dialog"
screenshot wm_click
keep
xdotool key space
wait_window_gone '^設定$' || fail "Space after the click did not reach the dialog's キャンセル"
kill -0 "$app_pid" || fail "the program ended"
# After a dialog that was minimised and restored, the focus returns to the
# main window all the same, so that keys typed next are not lost.
wait_until has_focus "$win" ||
  fail "after the restored dialog's キャンセル the focus is in no window of the program ($(xdotool getwindowfocus 2>/dev/null))"

# 用紙比較 on a screen with a taskbar: a 40-pixel panel along the bottom
# that reserves its strip. Ctrl+T opens it on the free height, the panel
# in view, beside the main window's fields and 出力 (they end where the
# diagram starts, 176 pixels into the client area), never over them.
xmessage -name w37panel -geometry 1280x40+0+760 panel >/dev/null 2>&1 &
panel_pid=$!
panel_shown() { find_window '^w37panel$'; }
wait_until panel_shown || fail "the panel did not appear"
xprop -id "$found_window" -f _NET_WM_STRUT_PARTIAL 32c \
  -set _NET_WM_STRUT_PARTIAL "0,0,0,40,0,0,0,0,0,0,0,1279"
strip_reserved() { xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1280, 760'; }
wait_until strip_reserved || fail "the panel reserved no strip: $(xprop -root _NET_WORKAREA)"
wait_until has_focus "$win" || fail "the main window lost the focus to the panel"
xdotool key ctrl+t
cmp_win=$(wait_window '^用紙比較$') || fail "用紙比較 did not open"
wait_until has_focus "$cmp_win" || fail "用紙比較 did not take the focus"
comparison_placed() {
  frame_extents "$cmp_win"
  client_origin "$cmp_win"
  cmp_left=$((origin_x - frame_l))
  cmp_top=$((origin_y - frame_t))
  cmp_bottom=$((origin_y + $(xwininfo -id "$cmp_win" | awk '/Height/ {print $NF}') + frame_b))
  [ "$cmp_top" -ge 0 ] && [ "$cmp_bottom" -le 760 ] && [ "$cmp_left" -ge $((win_x + 176)) ]
}
wait_until comparison_placed ||
  fail "用紙比較's frame (extents $frame_l $frame_r $frame_t $frame_b) lies from $cmp_left, $cmp_top down to $cmp_bottom: over the panel (from 760) or the main window's fields (left of $((win_x + 176)))"
# The free height is used: the frame reaches the panel.
[ "$cmp_bottom" -ge 740 ] || fail "用紙比較's frame ends at $cmp_bottom, well above the panel at 760"
screenshot taskbar
keep
xdotool key Escape
wait_window_gone '^用紙比較$' || fail "Escape left 用紙比較 open"
wait_until has_focus "$win" || fail "closed 用紙比較 left the focus in no window of the program"
kill "$panel_pid" 2>/dev/null || true
wait "$panel_pid" 2>/dev/null || true

# The main window's close button ends the program with exit code 0 (in the
# sanitizer build, after the leak check). Its frame was read at the start.
xdotool mousemove $((win_x + 861 + r - 12)) $((win_y - t / 2)) click 1
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_until program_ended || fail "the main window's close button did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
check_log
[ "$status" = 0 ] || fail "the program ended with exit code $status"
echo "window manager: 1 passed, 0 failed"
