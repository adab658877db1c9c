#!/usr/bin/env bash
# End-to-end under Wine: mironea.exe in Wine's virtual desktop on Xvfb,
# driven with the keyboard like a user. Types the card (55 x 91 on the
# default 四六判 全紙 with bleed 3 and margins 15/1/1/1), presses 出力,
# and compares the diagram with the Linux build's picture of the same card;
# then opens 設定, applies, and checks the "data" file it wrote; then opens
# 用紙比較 with Ctrl+T, finds the card's 最適面付数 142 in its copied table,
# saves the row's 面付指示書 as PDF, opens its print preview and print
# dialog and cancels them, and chooses rows of its table with the keyboard;
# last, started anew, saves the 15 x 10 label's 面付指示書 and finds the
# row's exact figures on it.
# The plain run installs a printer first, so that printing shows the
# system's print dialog; the setup program's run has none, and shows Qt's
# dialog for printing to a PDF file.
#   usage: e2e.sh MIRONEA.EXE [SHOT_DIR]
# SHOT_DIR, when given, keeps the screenshots.
# With E2E_WINEPREFIX and E2E_WORKDIR set (the setup program's test), the
# program installed in that Wine prefix is started in place with that
# working folder, where "data" must then appear.
set -euo pipefail

exe=$(realpath "$1")
keep_dir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
. "$here/wine_lib.sh"
start_wine "${E2E_WINEPREFIX:-$work/wineprefix}"
printer=
if [ -z "${E2E_WINEPREFIX:-}" ]; then
  printer="Mironea Test"
  x86_64-w64-mingw32-gcc -municode -O2 -o "$work/add_printer.exe" \
    "$here/add_printer.c" -lwinspool
  cp "$here/test-printer.ppd" "$WINEPREFIX/drive_c/test-printer.ppd"
  wine "$work/add_printer.exe" "$printer" 'C:\test-printer.ppd' ||
    { echo "the test printer could not be installed"; exit 1; }
fi

shot() {  # shot NAME: a screenshot as $work/NAME.ppm (and .png)
  import -window root "$work/$1.png"
  convert "$work/$1.png" -depth 8 "$work/$1.ppm"
  if [ -n "$keep_dir" ]; then mkdir -p "$keep_dir" && cp "$work/$1.png" "$keep_dir/"; fi
}

convert "$root/src/platform/testdata/card.png" -depth 8 "$work/golden.ppm"

# The program starts in its own folder, as after a double-click; "data"
# belongs there. An installed program starts in its data folder, as from
# its shortcut.
if [ -n "${E2E_WORKDIR:-}" ]; then
  app_dir=$E2E_WORKDIR
  command=$(winepath -w "$exe")
else
  app_dir=$work/app
  mkdir "$app_dir"
  cp "$exe" "$app_dir/mironea.exe"
  command=mironea.exe
fi
cd "$app_dir"
wine explorer /desktop=mironea,1100x800 "$command" >"$work/app.log" 2>&1 &
app_pid=$!

E2E_WAIT=120  # Wine's first start in a new prefix is slow
desk=$(wait_window 'Wine desktop') ||
  { echo "Wine's desktop did not appear"; cat "$work/app.log"; exit 1; }
# The main window: wait until its blank diagram, a 680 x 510 white area
# framed by the window's colour, has been drawn.
blank_diagram() {
  shot start
  python3 "$here/check_diagram.py" --blank "$work/start.ppm" >/dev/null 2>&1
}
wait_until blank_diagram || { echo "the main window did not appear"; cat "$work/app.log"; exit 1; }
xdotool windowfocus --sync "$desk" 2>/dev/null || true

type_card_and_output 60
# The diagram is drawn once a screenshot matches the Linux picture.
card_drawn() {
  shot card
  python3 "$here/check_diagram.py" "$work/golden.ppm" "$work/card.ppm" >"$work/origin" 2>&1
}
wait_until card_drawn || { cat "$work/origin"; exit 1; }
read -r ox oy <"$work/origin"
echo "the diagram matches the Linux picture at ($ox, $oy)"

if [ -e "$app_dir/data" ]; then
  echo "the program wrote data without an apply"
  exit 1
fi

# 設定 is the first item of the menu bar, just above the window's client
# area, whose top-left corner lies 176 left of and 8 above the diagram.
xdotool mousemove $((ox - 176 + 14)) $((oy - 8 - 9)) click 1
# The dialog is open once the screen differs from the card's screenshot
# over a dialog-sized area.
dialog_shown() {
  shot dialog
  local changed
  changed=$(compare -metric AE "$work/card.ppm" "$work/dialog.ppm" null: 2>&1 || true)
  [ "${changed%% *}" -gt 50000 ] 2>/dev/null
}
wait_until dialog_shown || { echo "the settings dialog did not appear"; exit 1; }
# Wine activates the new window after drawing it.
wait_active '設定' || { echo "the settings dialog did not become the active window"; exit 1; }
# The dialog's focus starts on キャンセル; four tabs reach 設定 (apply).
for _ in 1 2 3 4; do xdotool key --delay 60 Tab; done
xdotool key space
data_written() { [ "$(stat -c %s "$app_dir/data" 2>/dev/null)" = 1051 ]; }
wait_until data_written || { echo "applying wrote no 1051-byte data file"; exit 1; }
shot applied

size=$(stat -c %s "$app_dir/data")
got=$(od -An -tx1 -N11 "$app_dir/data" | tr -d ' \n')
# Three flags on, white (0x00FFFFFF, little-endian), swatch 0.
expected="010101ffffff0000000000"
if [ "$got" != "$expected" ] || [ "$size" != 1051 ]; then
  echo "data holds $got ($size bytes), want $expected (1051 bytes)"
  exit 1
fi

# 用紙比較: Ctrl+T opens it with the focus in 部数, and 16 tabs (past the
# run, grain and paper inputs, the series boxes as one stop,
# 面付不可も表示, 印刷機, 登録… and 色数 表・裏) reach its table, whose current row is the main window's
# sheet (四六判 全紙 as typed). Down and Enter choose the next row: the main window draws another
# layout. Escape closes the window; Ctrl+T, Up and Enter choose the card's
# row again, and once Escape has closed the window (which lies over the
# diagram) the diagram is the card's once more.
differs_from() {  # differs_from BEFORE NAME: a screenshot NAME differing from BEFORE
  shot "$2"
  local changed
  changed=$(compare -metric AE "$work/$1.ppm" "$work/$2.ppm" null: 2>&1 || true)
  [ "${changed%% *}" -gt 50000 ] 2>/dev/null
}
xdotool key ctrl+t
wait_until differs_from card comparison || { echo "the comparison window did not appear"; exit 1; }
wait_active '用紙比較' || { echo "the comparison window did not become the active window"; exit 1; }
for _ in $(seq 16); do xdotool key --delay 60 Tab; done
# Ctrl+C in the table copies its selected row, the card's, through Wine's
# clipboard to the X one: 四六判 全紙 as typed, 132 as 11 x 12, and 142 as
# its best guillotine layout.
card_row_copied() {
  xdotool key ctrl+c
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$work/table.tsv" || return 1
  grep -qP '^四六判\t全紙\t1091×788\t\tそのまま\t\t132\t11×12\t142\t' "$work/table.tsv"
}
wait_until card_row_copied ||
  { echo "用紙比較 copied no row 四六判 全紙 そのまま 132 11×12 142:"; head -3 "$work/table.tsv"; exit 1; }
echo "用紙比較 finds 142 for the card on 四六判 全紙"
xdotool key --delay 100 Down Return Escape
card_gone() {
  shot chosen
  ! python3 "$here/check_diagram.py" "$work/golden.ppm" "$work/chosen.ppm" >/dev/null 2>&1
}
wait_until card_gone || { echo "choosing a row left the card's diagram as it was"; exit 1; }
# The screen to compare the reopened window with: the window closed and
# everything behind it drawn again.
wait_window_gone '用紙比較' || { echo "Escape left the comparison window open"; exit 1; }
wait_until screen_still || { echo "the screen kept changing after the comparison window closed"; exit 1; }
shot chosen
# A click on the diagram's blank left edge makes the main window active
# again, whichever window the system activated after the tool window.
xdotool mousemove $((ox + 20)) $((oy + 20)) click 1
wait_active 'ミロネア' || { echo "a click on the diagram did not make the main window active"; exit 1; }
xdotool key ctrl+t
wait_until differs_from chosen reopened || { echo "the comparison window did not open again"; exit 1; }
wait_active '用紙比較' || { echo "the reopened comparison window did not become the active window"; exit 1; }
xdotool key --delay 100 Up Return Escape
card_back() {
  shot chosen_back
  python3 "$here/check_diagram.py" "$work/golden.ppm" "$work/chosen_back.ppm" >"$work/origin" 2>&1
}
wait_until card_back || { cat "$work/origin"; exit 1; }
read -r bx by <"$work/origin"
if [ "$bx $by" != "$ox $oy" ]; then
  echo "the card's diagram came back at ($bx, $by), not ($ox, $oy)"
  exit 1
fi
echo "a row chosen in 用紙比較 drew its layout, and the card's row the card"

# The card's row once more, from a fresh 用紙比較: 16 tabs to the table.
xdotool mousemove $((ox + 20)) $((oy + 20)) click 1
wait_active 'ミロネア' || { echo "a click on the diagram did not make the main window active"; exit 1; }
xdotool key ctrl+t
wait_active '用紙比較' || { echo "用紙比較 did not open for the 面付指示書"; exit 1; }
for _ in $(seq 16); do xdotool key --delay 60 Tab; done
# The row's 面付指示書 as PDF: Ctrl+Shift+S, Enter in the job's fields, the
# file's Windows path typed into the save dialog; pdftotext reads the page.
# save_job_sheet PATH: Ctrl+Shift+S in 用紙比較, Enter in the job's
# fields, the proposed name selected whole (Wine's dialog leaves the cursor
# at its start) and replaced by the file's Windows path.
save_job_sheet() {
  xdotool key ctrl+shift+s
  wait_active '^面付指示書$' || { echo "the job's fields did not appear"; exit 1; }
  xdotool key Return
  wait_active 'PDFに保存' || { echo "the save dialog did not appear"; exit 1; }
  xdotool key --delay 60 End shift+Home
  xdotool type --delay 40 "$(winepath -w "$1")"
  xdotool key Return
}
save_job_sheet "$app_dir/job.pdf"
pdf_saved() {
  [ -s "$app_dir/job.pdf" ] &&
    pdftotext "$app_dir/job.pdf" - 2>/dev/null | grep -q '面付指示書' &&
    pdftotext "$app_dir/job.pdf" - 2>/dev/null | grep -q '142'
}
wait_until pdf_saved || { ls "$app_dir"; echo "no 面付指示書 with 142 in $app_dir/job.pdf"; exit 1; }
wait_active '用紙比較' || { echo "用紙比較 did not become the active window again"; exit 1; }
echo "the card's 面付指示書 saved as PDF"
# 印刷…: Ctrl+P and Enter in the job's fields show the print preview;
# Ctrl+P there prints: the system's print dialog (Wine's, in English or
# Japanese) with the printer installed above, else Qt's save dialog for
# printing to a PDF file. Escape cancels it and nothing is printed. The
# system's dialog leaves the preview open, and Escape closes it; Qt's PDF
# dialog closes the preview itself, whether a file was chosen or not, and
# a second Escape would close 用紙比較 too.
xdotool key ctrl+p
wait_active '^面付指示書$' || { echo "the job's fields did not appear for printing"; exit 1; }
xdotool key Return
wait_active '印刷プレビュー' || { echo "the print preview did not appear"; exit 1; }
preview=$active_window
wait_until screen_still || true
shot preview
xdotool key ctrl+p
other_active() { [ "$(xdotool getwindowfocus 2>/dev/null)" != "$preview" ]; }
wait_until other_active || { echo "the print dialog did not appear"; exit 1; }
print_dialog=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
shot print_dialog
if [ -n "$printer" ]; then want_dialog='^(Print|印刷)$'; else want_dialog='^PDF に出力$'; fi
[[ $print_dialog =~ $want_dialog ]] ||
  { echo "the print dialog is \"$print_dialog\", want $want_dialog"; exit 1; }
xdotool key Escape
if [ -n "$printer" ]; then
  wait_until has_focus "$preview" || { echo "cancelling the print dialog left the preview"; exit 1; }
  xdotool key Escape
fi
wait_window_gone '印刷プレビュー' || { echo "the print preview stayed open"; exit 1; }
wait_active '用紙比較' || {
  echo "closing the preview left 用紙比較 inactive; the focus is on \"$(xdotool getwindowfocus getwindowname 2>/dev/null || true)\""
  exit 1
}
echo "the print preview and its print dialog (\"$print_dialog\") opened and were cancelled"
xdotool key Escape
wait_window_gone '用紙比較' || { echo "Escape left the comparison window open"; exit 1; }

# 15 x 10 mm labels, 部数 1,000,000 and 予備 2 % kept in mironea.ini, the
# program started anew: the page saved at once after Ctrl+T, while the
# table still searches the large sheets exactly, carries the main window's
# row's exact figures (2534 on 四六判 全紙, 通し数 403), never the two-block
# 2528. Alt+F4 ends the program and with it Wine's desktop.
wait_active 'ミロネア' || { echo "the main window did not become active again"; exit 1; }
# end_program: Alt+F4 ends the program and with it Wine's desktop;
# start_again NAME: it starts again in Wine's desktop (its output in
# app-NAME.log), its main window focused.
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
end_program() {
  xdotool key alt+F4
  wait_until program_ended || { echo "Alt+F4 did not end the program"; exit 1; }
  wait "$app_pid" 2>/dev/null || true
}
start_again() {
  wine explorer /desktop=mironea,1100x800 "$command" >"$work/app-$1.log" 2>&1 &
  app_pid=$!
  desk=$(wait_window 'Wine desktop') ||
    { echo "Wine's desktop did not appear again"; cat "$work/app-$1.log"; exit 1; }
  wait_until blank_diagram || { echo "the main window did not appear again"; exit 1; }
  xdotool windowfocus --sync "$desk" 2>/dev/null || true
}
end_program
printf '[comparison]\ncopies=1000000\nspare_percent=2\n' >"$app_dir/mironea.ini"
start_again label
for _ in 1 2 3 4 5 6; do xdotool key --delay 60 Tab; done
xdotool type --delay 60 10
xdotool key Tab
xdotool type --delay 60 15
for _ in 1 2 3 4; do xdotool key --delay 60 Tab; done
xdotool key space
xdotool key ctrl+t
wait_active '用紙比較' || { echo "用紙比較 did not open for the label"; exit 1; }
save_job_sheet "$app_dir/label.pdf"
check_label_page "$app_dir/label.pdf"
echo "the label's 面付指示書 carries the row's exact 2534 and 403"

# The shop's two presses in shop.ini beside data: 菊半機 picked by keys
# and the card printed 4/4 打ち返し, Enter to the best row, its page saved:
# it names the press, the method and the 合計.
xdotool key Escape
end_program
write_shop_file "$app_dir/shop.ini"
start_again press
for _ in 1 2 3 4 5 6; do xdotool key --delay 60 Tab; done
xdotool type --delay 60 55
xdotool key Tab
xdotool type --delay 60 91
xdotool key ctrl+t
wait_active '用紙比較' || { echo "用紙比較 did not open with the presses"; exit 1; }
choose_press_and_sides 100
save_job_sheet "$app_dir/press.pdf"
check_press_page "$app_dir/press.pdf"
echo "the best row's 面付指示書 under 菊半機 names the press"
echo "end-to-end under Wine: 1 passed, 0 failed"
