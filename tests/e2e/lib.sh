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

# Starts Xvfb on the first free display and exports DISPLAY.
start_xvfb() {
  local display=""
  for d in $(seq 90 140); do
    if [ ! -e "/tmp/.X$d-lock" ] && [ ! -e "/tmp/.X11-unix/X$d" ]; then
      display=":$d"
      break
    fi
  done
  [ -n "$display" ] || { echo "no free X display"; exit 1; }
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  export DISPLAY=$display
}

# Waits for a visible window whose name matches; prints its id.
wait_window() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.05
  done
  return 1
}

# The client area's top-left corner on the screen, as "X Y".
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

# Starts the program in the scratch folder and waits for its main window;
# sets win, win_x, win_y (the client area's top-left corner).
start_program() {
  (cd "$work" && exec "$bin") >"$work/app.log" 2>&1 &
  app_pid=$!
  win=$(wait_window 'ミロネア') || { echo "the main window did not appear"; cat "$work/app.log"; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$win"
  read -r win_x win_y < <(client_origin "$win")
}

# A screenshot of the whole screen as PNG and PPM.
screenshot() {
  import -window root "$work/$1.png"
  convert "$work/$1.png" "$work/$1.ppm"
}
