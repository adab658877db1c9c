#!/usr/bin/env bash
# End-to-end: the real program under Xvfb, driven like a user with xdotool.
# Types the card (55 x 91) with the keyboard alone, presses 出力 with the
# space bar, and finds the 132 pieces in a screenshot; then opens the
# settings dialog from the menu, picks the pale yellow swatch, applies, and
# finds the new colour on screen and in the "data" file, and again after a
# restart; then finds the card's 最適面付数 142 in 用紙比較's copied table;
# last saves the 15 x 10 label's 面付指示書 and finds the row's exact figures.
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

# 用紙比較 on the card: Ctrl+T opens it with the focus in 部数; 16 tabs
# (past the spare fields, 最適面付で計算, the grain and paper inputs, the
# series boxes as one stop, 面付不可も表示, 印刷機, 登録… and 色数 表・裏) reach the table,
# whose Ctrl+C copies its rows as text. The card's own row (四六判 全紙 as
# typed: 132 as 11 x 12) gives 142 as its best guillotine layout. 部数 5000
# is typed first, for the 面付指示書.
xdotool key ctrl+t
cmp_win=$(wait_window '^用紙比較$') || { echo "用紙比較 did not open"; exit 1; }
wait_until has_focus "$cmp_win" || { echo "用紙比較 did not take the focus"; exit 1; }
xdotool type --delay 30 5000
for _ in $(seq 16); do xdotool key --delay 30 Tab; done
card_row_copied() {
  xclip -i -selection clipboard /dev/null 2>/dev/null || true
  xdotool key ctrl+c
  xclip -o -selection clipboard 2>/dev/null >"$work/table.tsv" || return 1
  grep -qP '^四六判\t全紙\t1091×788\t\tそのまま\t\t132\t11×12\t142\t' "$work/table.tsv"
}
wait_until card_row_copied ||
  { echo "用紙比較 copied no row 四六判 全紙 そのまま 132 11×12 142:"; head -3 "$work/table.tsv"; exit 1; }
# 表を保存… with Ctrl+S, the pointer over the main window's ドブ 天地: once
# the dialog closes the focus is back in 用紙比較's table, with no window
# manager to give it back, and a "7" typed goes there, not into the main
# window (where the card's row would change with the ドブ).
xdotool mousemove $((win_x + 100)) $((win_y + 247))
xdotool key ctrl+s
save_dialog=$(wait_window '^表を保存$') || { echo "表を保存… opened no dialog"; exit 1; }
wait_until has_focus "$save_dialog" || { echo "the save dialog did not take the focus"; exit 1; }
xdotool key ctrl+a
xdotool type --delay 20 "$work/table.csv"
xdotool key Return
table_saved() { [ -s "$work/table.csv" ]; }
wait_until table_saved || { echo "表を保存… wrote no $work/table.csv"; exit 1; }
wait_window_gone '^表を保存$' || { echo "the save dialog stayed open"; exit 1; }
wait_until has_focus "$cmp_win" ||
  { echo "after 表を保存… the focus is not back in 用紙比較 ($(xdotool getwindowfocus 2>/dev/null))"; exit 1; }
xdotool type --delay 30 7
wait_until card_row_copied ||
  { echo "a 7 typed after 表を保存… changed the table:"; head -3 "$work/table.tsv"; exit 1; }
# Its 面付指示書 as PDF: Ctrl+Shift+S, Enter in the job's fields, the path
# typed into the save dialog; pdftotext finds the run's 通し数.
# save_job_sheet PATH [品名]: Ctrl+Shift+S in 用紙比較, the job's fields
# accepted (with the 品名 typed), the path typed into the save dialog.
save_job_sheet() {
  xdotool key ctrl+shift+s
  job_dialog=$(wait_window '^面付指示書$') || { echo "the job's fields did not appear"; exit 1; }
  wait_until has_focus "$job_dialog" || { echo "the job's fields did not take the focus"; exit 1; }
  if [ -n "${2:-}" ]; then xdotool type --delay 30 "$2"; fi
  xdotool key Return
  save_dialog=$(wait_window 'PDFに保存') || { echo "the save dialog did not appear"; exit 1; }
  wait_until has_focus "$save_dialog" || { echo "the save dialog did not take the focus"; exit 1; }
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}
save_job_sheet "$work/job.pdf" e2e
pdf_saved() { [ -s "$work/job.pdf" ] && pdftotext "$work/job.pdf" - | grep -q 通し数; }
wait_until pdf_saved || { echo "no 面付指示書 with 通し数 in $work/job.pdf"; exit 1; }
# Without a window manager nobody else hands the focus back to 用紙比較.
wait_until has_focus "$cmp_win" ||
  { echo "after PDFに保存… the focus is not back in 用紙比較"; exit 1; }
# 印刷…: the job's fields, then the print preview, closed with Escape.
xdotool key ctrl+p
job_dialog=$(wait_window '^面付指示書$') || { echo "印刷… asked for no job's fields"; exit 1; }
wait_until has_focus "$job_dialog" || { echo "the job's fields did not take the focus"; exit 1; }
xdotool key Return
preview=$(wait_window '印刷プレビュー') || { echo "印刷… showed no print preview"; exit 1; }
wait_until has_focus "$preview" || { echo "the print preview did not take the focus"; exit 1; }
xdotool key Escape
wait_window_gone '印刷プレビュー' || { echo "Escape left the print preview open"; exit 1; }
wait_until has_focus "$cmp_win" ||
  { echo "after the print preview the focus is not back in 用紙比較"; exit 1; }
xdotool key Escape
wait_window_gone '^用紙比較$' || { echo "Escape left 用紙比較 open"; exit 1; }
# Closed, 用紙比較 hands the focus to the main window.
wait_until has_focus "$win" || { echo "the main window did not take the focus back"; exit 1; }

# 用紙比較 the active window and no window manager: a click on 出力 of the
# main window rounds the field being edited before the run, as a click
# from any other window does. 91.9 typed and drawn is the picture to
# compare with; 91.99 left behind 用紙比較 must draw the same.
settled() {  # settled NAME: two screenshots in a row are the same
  screenshot "$1"
  cp "$work/$1.ppm" "$work/$1-before.ppm"
  sleep 0.2
  screenshot "$1"
  cmp -s "$work/$1.ppm" "$work/$1-before.ppm"
}
to_width() { xdotool key --delay 30 shift+Tab shift+Tab shift+Tab shift+Tab; }
draw_width() {  # draw_width TEXT NAME: typed into 左右, drawn, settled
  to_width
  xdotool type --delay 30 "$1"
  xdotool key --delay 30 Tab Tab Tab Tab space
  wait_until settled "$2" || { echo "the screen did not settle"; exit 1; }
}
draw_width 91.9 rounded_ref
# The card again, so that the run below shows by a change.
draw_width 91 card_again
to_width
xdotool type --delay 30 91.99
xdotool key ctrl+t
cmp_win=$(wait_window '^用紙比較$') || { echo "用紙比較 did not open"; exit 1; }
wait_until has_focus "$cmp_win" || { echo "用紙比較 did not take the focus"; exit 1; }
# 出力 lies at (8, 440), 161 x 41, in the client area below the menu bar,
# whose height the menu item's place tells.
read -r _ menu_y < <(python3 "$here/check_screen.py" menu "$work/rounded_ref.ppm" "$win_x" "$win_y")
bar=$(( (menu_y - win_y) * 2 ))
xdotool mousemove $((win_x + 8 + 80)) $((win_y + bar + 440 + 20)) click 1
# 用紙比較 may lie over the diagram: a click on its status line, Escape.
eval "$(xdotool getwindowgeometry --shell "$cmp_win")"
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 12)) click 1
wait_until has_focus "$cmp_win" || { echo "a click did not activate 用紙比較"; exit 1; }
xdotool key Escape
wait_window_gone '^用紙比較$' || { echo "Escape left 用紙比較 open"; exit 1; }
drawn_anew() {
  settled rounded &&
    ! python3 "$here/check_screen.py" same "$work/rounded.ppm" "$win_x" "$win_y" \
      "$work/card_again.ppm" >/dev/null 2>&1
}
wait_until drawn_anew || { echo "a click on 出力 from 用紙比較 drew nothing new"; keep; exit 1; }
python3 "$here/check_screen.py" same "$work/rounded.ppm" "$win_x" "$win_y" "$work/rounded_ref.ppm" ||
  { echo "a click on 出力 from 用紙比較 did not round 91.99 first"; keep; exit 1; }

# 15 x 10 mm labels, 部数 1,000,000 and 予備 2 % kept in mironea.ini: the
# page saved at once after Ctrl+T, while the table still searches the
# large sheets exactly, carries the main window's row's exact figures
# (2534 on 四六判 全紙, 通し数 403), never the two-block 2528.
check_log
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
printf '[comparison]\ncopies=1000000\nspare_percent=2\n' >"$work/mironea.ini"
start_program
for _ in 1 2 3 4 5 6; do xdotool key --delay 30 Tab; done
xdotool type --delay 30 10
xdotool key Tab
xdotool type --delay 30 15
for _ in 1 2 3 4; do xdotool key --delay 30 Tab; done
xdotool key space
xdotool key ctrl+t
cmp_win=$(wait_window '^用紙比較$') || { echo "用紙比較 did not open"; exit 1; }
wait_until has_focus "$cmp_win" || { echo "用紙比較 did not take the focus"; exit 1; }
save_job_sheet "$work/label.pdf"
check_label_page "$work/label.pdf"

# The shop's two presses in shop.ini: 菊半機 picked by keys and the card
# printed 4/4 打ち返し, Enter to the best row of the sheets it takes (by
# 合計, the press having rates), and that row's page saved: it names the
# press with its クワエ, the method and the 合計.
check_log
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
write_shop_file "$work/shop.ini"
start_program
type_card_and_output
xdotool key ctrl+t
cmp_win=$(wait_window '^用紙比較$') || { echo "用紙比較 did not open"; exit 1; }
wait_until has_focus "$cmp_win" || { echo "用紙比較 did not take the focus"; exit 1; }
choose_press_and_sides 60
save_job_sheet "$work/press.pdf"
check_press_page "$work/press.pdf"
[ -n "${E2E_KEEP:-}" ] && cp "$work/press.pdf" "$E2E_KEEP"/
check_log
echo "end-to-end: 1 passed, 0 failed"
