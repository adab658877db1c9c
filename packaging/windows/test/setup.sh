#!/usr/bin/env bash
# The setup program under Wine, in a throw-away Wine prefix: installs it
# silently, checks the files, the Start-menu shortcut and its working
# folder, and the uninstall entry; starts the installed program from its
# data folder and applies the settings there (with e2e.sh); installs again
# over it, keeping "data" and "mironea.ini"; then uninstalls silently and
# checks that the program, its shortcut and its entry are gone and both
# files are kept.
#   usage: setup.sh MIRONEA-SETUP.EXE MIRONEA.EXE
# MIRONEA.EXE is the program the setup should have installed. With
# SETUP_SKIP_RUN=1 the program is not started (for a stand-in program).
set -euo pipefail

setup=$(realpath "$1")
exe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
version=$(sed -n 's/^project(Mironea VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d)
. "$here/wine_lib.sh"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mironea'
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Wine wants a display even for a silent setup.
start_wine "$work/wineprefix"

# The user's folders as Windows names them, and where they are here.
winvar() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
local_win=$(winvar LOCALAPPDATA)
roaming_win=$(winvar APPDATA)
local_dir=$(winepath -u "$local_win" 2>/dev/null)
roaming_dir=$(winepath -u "$roaming_win" 2>/dev/null)
prog_dir="$local_dir/Programs/Mironea"
data_dir="$local_dir/Mironea"
shortcut="$roaming_dir/Microsoft/Windows/Start Menu/Programs/ミロネア.lnk"

install() {
  wine "$setup" /S
  wineserver -w
}

echo "== silent install"
install
[ -f "$prog_dir/mironea.exe" ] || fail "no $prog_dir/mironea.exe"
cmp -s "$exe" "$prog_dir/mironea.exe" || fail "the installed mironea.exe is not $exe"
[ -f "$prog_dir/uninstall.exe" ] || fail "no uninstaller"
[ -d "$data_dir" ] || fail "no data folder $data_dir"
[ ! -e "$data_dir/data" ] || fail "the setup wrote a data file"

echo "== shortcut"
if [ -f "$shortcut" ]; then
  info=$(python3 "$here/lnk_info.py" "$shortcut")
  echo "$info"
  [ "$(sed -n 's/^target //p' <<<"$info")" = "$local_win\\Programs\\Mironea\\mironea.exe" ] ||
    fail "the shortcut does not start the installed program"
  [ "$(sed -n 's/^workdir //p' <<<"$info")" = "$local_win\\Mironea" ] ||
    fail "the shortcut's working folder is not $local_win\\Mironea"
else
  fail "no shortcut ミロネア.lnk in the Start menu"
fi

echo "== uninstall entry"
entry() {
  rm -f "$work/entry.reg"
  wine reg export "$key" "Z:$work/entry.reg" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r'
}
if reg=$(entry); then
  echo "$reg" | grep -v '^$'
  for want in "\"DisplayName\"=\"ミロネア\"" \
              "\"DisplayVersion\"=\"$version\"" \
              "\"Publisher\"=\"Mironea\"" \
              "\"DisplayIcon\"=\"${local_win//\\/\\\\}\\\\Programs\\\\Mironea\\\\mironea.exe,0\"" \
              "\"UninstallString\"=\"\\\"${local_win//\\/\\\\}\\\\Programs\\\\Mironea\\\\uninstall.exe\\\"\""; do
    grep -qxF "$want" <<<"$reg" || fail "the entry lacks $want"
  done
  size=$(sed -n 's/^"EstimatedSize"=dword:\([0-9a-f]*\)$/\1/p' <<<"$reg")
  want_kb=$(( ($(stat -c %s "$prog_dir/mironea.exe") + $(stat -c %s "$prog_dir/uninstall.exe")) / 1024 ))
  if [ -z "$size" ] || [ $((16#$size)) -lt "$want_kb" ]; then
    fail "the entry's size ${size:-none} is below the program's $want_kb KiB"
  fi
else
  fail "no uninstall entry $key"
fi

if [ -z "${SETUP_SKIP_RUN:-}" ]; then
  echo "== the installed program in its data folder"
  E2E_WINEPREFIX="$WINEPREFIX" E2E_WORKDIR="$data_dir" \
    "$here/e2e.sh" "$prog_dir/mironea.exe" || fail "the installed program"
  [ -f "$data_dir/data" ] || fail "no data in the data folder"
  [ ! -e "$prog_dir/data" ] || fail "data written into the program folder"
  # 用紙比較 was opened and closed: its mironea.ini beside data.
  [ -f "$data_dir/mironea.ini" ] || fail "no mironea.ini in the data folder"
else
  # Stand-ins for the checks that follow.
  head -c 1051 /dev/zero >"$data_dir/data"
  printf '[comparison]\ncopies=5000\n' >"$data_dir/mironea.ini"
fi
[ -f "$data_dir/data" ] && cp "$data_dir/data" "$work/data.kept"
[ -f "$data_dir/mironea.ini" ] && cp "$data_dir/mironea.ini" "$work/mironea.ini.kept"

echo "== install again over it"
install
[ -f "$prog_dir/mironea.exe" ] || fail "no program after installing again"
if [ -f "$work/data.kept" ]; then
  cmp -s "$work/data.kept" "$data_dir/data" || fail "installing again changed data"
fi
if [ -f "$work/mironea.ini.kept" ]; then
  cmp -s "$work/mironea.ini.kept" "$data_dir/mironea.ini" ||
    fail "installing again changed mironea.ini"
fi

echo "== silent uninstall"
wine "$prog_dir/uninstall.exe" /S
wineserver -w
# The uninstaller runs from a copy in the temporary folder and may finish
# after the original has returned.
program_gone() { [ ! -e "$prog_dir" ]; }
wait_until program_gone || true
[ ! -e "$prog_dir" ] || fail "the program folder is still there: $(ls -A "$prog_dir")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
entry >/dev/null && fail "the uninstall entry is still there"
if [ -f "$work/data.kept" ]; then
  cmp -s "$work/data.kept" "$data_dir/data" || fail "uninstalling removed or changed data"
fi
if [ -f "$work/mironea.ini.kept" ]; then
  cmp -s "$work/mironea.ini.kept" "$data_dir/mironea.ini" ||
    fail "uninstalling removed or changed mironea.ini"
fi

if [ "$failures" -eq 0 ]; then
  echo "setup under Wine: 1 passed, 0 failed"
else
  echo "setup under Wine: $failures checks failed"
  exit 1
fi
