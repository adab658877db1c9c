# Shared by the scripts that run Windows programs under Wine: the
# end-to-end helpers of tests/e2e/lib.sh, a Wine prefix on a private Xvfb
# display, and waits for Wine's windows and for the screen.
# Needs: root (the source tree), work (a scratch folder).

. "$root/tests/e2e/lib.sh"
# Wine's server goes first, then the program, Xvfb and the scratch folder.
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT

# start_wine PREFIX [SCREEN]: Xvfb (with a screen of SCREEN, as start_xvfb
# takes it), then the Wine prefix PREFIX made or brought up to date.
start_wine() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  start_xvfb ${2:+"$2"}
  wine wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # Wine draws the title-bar buttons with its Marlett font, which this Wine
  # does not put into a new prefix by itself.
  if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
}

# In Wine's desktop every top-level window of the program is an X window of
# its own, named by its title, and the active one holds the X keyboard
# focus. wait_active NAME waits until a shown window whose name matches NAME
# is the active one, and sets active_window to its id.
wait_active() {
  active_window=$(wait_window "$1") || return 1
  wait_until has_focus "$active_window"
}

# Whether two screenshots of the whole screen taken one after the other are
# alike: nothing is being drawn.
screen_still() {
  local changed
  import -window root "$work/still-1.png"
  import -window root "$work/still-2.png"
  changed=$(compare -metric AE "$work/still-1.png" "$work/still-2.png" null: 2>&1 || true)
  [ "${changed%% *}" = 0 ]
}

# Whether more than COUNT pixels differ between the pictures BEFORE and
# AFTER (of one size).
differ_by_more() {  # differ_by_more BEFORE AFTER COUNT
  local changed
  changed=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  # compare may write large counts as 1.5e+06.
  awk -v n="${changed%% *}" -v min="$3" 'BEGIN { exit !(n ~ /^[0-9.e+]+$/ && n + 0 > min) }'
}
