# Shared by the scripts that run Windows programs under Wine: the
# end-to-end helpers of tests/e2e/lib.sh, and a Wine prefix on a private
# Xvfb display. Needs: root (the source tree), work (a scratch folder).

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
