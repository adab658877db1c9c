# Shared by the end-to-end scripts: a private Xvfb display, the program
# started in a scratch folder, and cleaning up after both.
# Needs: bin (the program), work (a scratch folder).

xvfb_pid=""
app_pid=""
wm_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
keep() { [ -n "${E2E_KEEP:-}" ] && cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null || true; }

# How long any wait may take, in seconds. Every wait polls and returns as
# soon as its condition holds, so a quiet run is no slower for a long limit;
# a machine busy with a compile beside the test needs it.
E2E_WAIT=${E2E_WAIT:-60}

# Runs a command every 50 ms until it succeeds; fails after E2E_WAIT seconds.
wait_until() {
  local deadline=$((SECONDS + E2E_WAIT))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts Xvfb on a display it chooses itself (so that tests started at the
# same moment never share one), with a screen of 1280x800 unless told, and
# exports DISPLAY. -noreset: by default the server resets whenever its last
# client leaves, and a client that connects during that reset is refused;
# the xdotool probes come and go while the program connects, so about one
# start in a hundred failed that way.
start_xvfb() {
  local number="$work/xvfb-display" size=${1:-1280x800}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  xvfb_pid=$!
  display_chosen() { [ -s "$number" ] && grep -q '^[0-9]' "$number"; }
  wait_until display_chosen || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$number")"
  wait_until xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $DISPLAY"; exit 1; }
}

# Sets found_window to the first visible window whose name matches.
find_window() {
  found_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
  [ -n "$found_window" ]
}

# Waits for a visible window whose name matches; prints its id.
wait_window() {
  wait_until find_window "$1" || return 1
  echo "$found_window"
}

# Waits until no visible window's name matches; fails if one stays.
no_window() { ! find_window "$1"; }
wait_window_gone() { wait_until no_window "$1"; }

# Sets origin_x and origin_y to the client area's top-left corner on the
# screen. Exits with a message if the window cannot be read.
client_origin() {
  local info
  info=$(xwininfo -id "$1" 2>&1) || { echo "cannot read window $1: $info"; exit 1; }
  origin_x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  origin_y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
}

# Starts the program in the scratch folder and waits for its main window to
# take the keyboard focus, which it asks for itself (without a window
# manager nobody else gives it); sets win, win_x, win_y (the client area's
# top-left corner).
start_program() {
  (cd "$work" && exec "$bin") >"$work/app.log" 2>&1 &
  app_pid=$!
  win=$(wait_window 'ミロネア') || { echo "the main window did not appear"; cat "$work/app.log"; exit 1; }
  wait_until has_focus "$win" || { echo "the main window did not take the focus at start"; exit 1; }
  client_origin "$win"
  win_x=$origin_x
  win_y=$origin_y
}

# Types the card (55 x 91) and presses 出力, keyboard only, with a delay in
# milliseconds between keys (30 unless told). The focus starts in the series
# picker; the tab order is series, cut, gripper, tail, left, right, product
# height, product width, the two bleeds, the turn switch and the output
# button.
type_card_and_output() {
  local delay=${1:-30}
  for _ in 1 2 3 4 5 6; do xdotool key --delay "$delay" Tab; done
  xdotool type --delay "$delay" 55
  xdotool key Tab
  xdotool type --delay "$delay" 91
  for _ in 1 2 3 4; do xdotool key --delay "$delay" Tab; done
  xdotool key space
}

# Whether the window (or one of its children) has the keyboard focus.
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Fails when the program has written a sanitizer's report to its log (the
# sanitizer build runs these scripts too).
check_log() {
  if grep -qE 'Sanitizer|runtime error:' "$work/app.log"; then
    echo "the program reported:"
    cat "$work/app.log"
    exit 1
  fi
}

# A screenshot of the whole screen as PNG and PPM.
screenshot() {
  import -window root "$work/$1.png"
  convert "$work/$1.png" "$work/$1.ppm"
}

# Takes screenshots until check_screen.py accepts one (the program may still
# be drawing); after E2E_WAIT seconds the last check's message stands.
screenshot_until() {
  local name=$1
  shift
  local deadline=$((SECONDS + E2E_WAIT))
  while :; do
    screenshot "$name"
    python3 "$here/check_screen.py" "$@" "$work/$name.ppm" "$win_x" "$win_y" \
      >/dev/null 2>&1 && return 0
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  python3 "$here/check_screen.py" "$@" "$work/$name.ppm" "$win_x" "$win_y"
}

# check_label_page PDF: waits for the 15 x 10 mm label's 面付指示書 (部数
# 1,000,000, 予備 2 %, 四六判 全紙) and checks that it carries the row's
# exact figures, 2534 pieces, 通し数 403 and 346.46 m², never the two-block
# layout's 2528.
check_label_page() {
  local text="$work/label.txt"
  label_saved() { [ -s "$1" ] && pdftotext "$1" "$text" 2>/dev/null; }
  wait_until label_saved "$1" || { echo "no 面付指示書 in $1"; exit 1; }
  local figure
  for figure in 2534 403 346.46; do
    grep -q "$figure" "$text" ||
      { echo "the label's page lacks $figure:"; cat "$text"; exit 1; }
  done
  if grep -qE '2528|2分割まで' "$text"; then
    echo "the label's page carries the two-block layout:"; cat "$text"; exit 1
  fi
}

# The shop's two presses, for the end-to-end runs: the full-size one
# first, 菊半機 with its rates second.
write_shop_file() {
  printf '[press 菊全4色機]\nmax=939x636\ngripper=12\n\n[press 菊半機]\nmax=636x469\ngripper=10\nplate=3000\nsetup=5000\nsetup_sheets=1000\nper_thousand=1200\n' >"$1"
}

# The keys in 用紙比較 that choose 菊半機 and print the card 4/4 打ち返し:
# 印刷機 (Alt+P) down twice, 色数 (Alt+C) 4 on the front, Tab and 4 on the
# back, Tab and 打ち返し, Enter to the best row.
choose_press_and_sides() {
  xdotool key --delay "${1:-60}" alt+p Down Down alt+c Tab Down Down Down Down Tab Down Return
}

# check_press_page PDF: waits for the 面付指示書 of 用紙比較's best row with
# 菊半機 chosen, 4/4 打ち返し, and checks that it names the press with its
# クワエ, the method and a 合計, and that its sheet is one the press takes
# (at most 636 x 469).
check_press_page() {
  local text="$work/press.txt"
  press_saved() { [ -s "$1" ] && pdftotext -layout "$1" "$text" 2>/dev/null; }
  wait_until press_saved "$1" || { echo "no 面付指示書 in $1"; exit 1; }
  grep -qF '菊半機（クワエ 10 mm）' "$text" ||
    { echo "the page does not name the press:"; cat "$text"; exit 1; }
  grep -qF '打ち返し' "$text" && grep -qP '4/4' "$text" ||
    { echo "the page does not say 4/4 打ち返し:"; cat "$text"; exit 1; }
  grep -qP '合計\s+[0-9,]+ 円' "$text" ||
    { echo "the page has no 合計:"; cat "$text"; exit 1; }
  local size
  size=$(grep -oP '寸法\s+\K[0-9]+ × [0-9]+(?= mm)' "$text" | head -1)
  read -r long _ short <<<"$size"
  if [ -z "$size" ] || [ "$long" -gt 636 ] || [ "$short" -gt 469 ]; then
    echo "the page's sheet ($size) is not one 菊半機 takes:"; cat "$text"; exit 1
  fi
}
