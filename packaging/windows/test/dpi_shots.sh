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
  # The main window is up once the screen stops changing.
  settled() {
    import -window root "$work/a.png"
    sleep 1
    import -window root "$work/b.png"
    [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ] &&
      [ "$(convert "$work/b.png" -format '%k' info:)" -gt 20 ]
  }
  wait_until settled
  # Without a window manager the keys reach the window under the pointer:
  # rest it on the main window's caption, which Wine places at the same
  # share of the desktop at every resolution (and which has no tooltip).
  xdotool mousemove $((width / 2)) $((height * 193 / 1000))
  xdotool windowfocus --sync "$desk" 2>/dev/null || true
  type_card_and_output 80
  sleep 2
  # 設定 through the menu bar: Alt moves to its first item, Return runs it.
  xdotool key alt
  sleep 0.5
  xdotool key Return
  wait_until settled
  import -window root -crop "${width}x${height}+0+0" +repage "$out/windows-$dpi.png"
  echo "$out/windows-$dpi.png"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
done
