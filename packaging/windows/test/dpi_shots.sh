#!/usr/bin/env bash
# Screenshots of mironea.exe under Wine at the display scales of Windows
# laptops: for each resolution (120, 144 and 192 dpi, that is 125 %, 150 %
# and 200 %, set as Wine's LogPixels) the card laid out with the settings
# dialog open, as OUT_DIR/windows-DPI.png.
#   usage: dpi_shots.sh MIRONEA.EXE OUT_DIR [DPI...]
set -euo pipefail

exe=$(realpath "$1")
out=$(realpath "$2")
shift 2
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(120 144 192)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
. "$here/wine_lib.sh"
E2E_WAIT=120
start_wine "$work/wineprefix" 2400x1800  # a screen for the window at 200 %
mkdir -p "$out" "$work/app"
cp "$exe" "$work/app/mironea.exe"

for dpi in "${dpis[@]}"; do
  # Wine takes the system's resolution from here at start.
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  width=$((1100 * dpi / 96))
  height=$((800 * dpi / 96))
  (cd "$work/app" && exec wine explorer "/desktop=mironea,${width}x${height}" mironea.exe) \
    >"$work/app.log" 2>&1 &
  desk=$(wait_window 'Wine desktop') || { echo "no Wine desktop"; exit 1; }
  # The main window is up once it is shown and the screen, not blank, has
  # stopped changing.
  wait_window 'ミロネア' >/dev/null || { echo "the main window did not appear at $dpi dpi"; exit 1; }
  drawn() {
    screen_still && [ "$(convert "$work/still-2.png" -format '%k' info:)" -gt 20 ]
  }
  wait_until drawn || { echo "the main window was not drawn at $dpi dpi"; exit 1; }
  cp "$work/still-2.png" "$work/before.png"
  # Without a window manager the keys reach the window under the pointer:
  # rest it on the main window's caption, which Wine places at the same
  # share of the desktop at every resolution (and which has no tooltip).
  xdotool mousemove $((width / 2)) $((height * 193 / 1000))
  xdotool windowfocus --sync "$desk" 2>/dev/null || true
  type_card_and_output 80
  # The card's diagram is drawn once the screen has stopped changing and
  # differs from the blank window by more than the typed figures.
  card_drawn() { screen_still && differ_by_more "$work/before.png" "$work/still-2.png" 5000; }
  wait_until card_drawn || { echo "the card's diagram was not drawn at $dpi dpi"; exit 1; }
  cp "$work/still-2.png" "$work/card.png"
  # 設定 through the menu bar: Alt moves to its first item, drawn
  # highlighted, and Return runs it.
  xdotool key alt
  menu_entered() {
    import -window root "$work/menu.png"
    differ_by_more "$work/card.png" "$work/menu.png" 0
  }
  wait_until menu_entered || { echo "Alt did not highlight the menu bar at $dpi dpi"; exit 1; }
  xdotool key Return
  wait_active '設定' || { echo "the settings dialog did not become the active window at $dpi dpi"; exit 1; }
  wait_until screen_still || { echo "the settings dialog was not drawn at $dpi dpi"; exit 1; }
  import -window root -crop "${width}x${height}+0+0" +repage "$out/windows-$dpi.png"
  echo "$out/windows-$dpi.png"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
done
