#!/usr/bin/env bash
# The Debian package as a user receives it.
#
#   run.sh DIST/mironea_VERSION_ARCH.deb
#
# Checks the package's name and control fields, its file list, the desktop
# entry and the AppStream metadata with their validators; unpacks it into a
# temporary root and runs the launcher there: first with a stand-in program
# (where it starts, and that it refuses to start when the data directory
# cannot be made), then the real program under Xvfb with HOME set to folders
# with a space and with non-ASCII characters: the window appears with the
# package's icon, the settings dialog applies, and "data" lands in
# $HOME/.local/share/mironea and nowhere else.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

fail() {
  echo "package: $*" >&2
  exit 1
}

# Runs a command every 100 ms until it succeeds; fails after 60 seconds. A
# quiet run returns at once; a machine busy with a compile needs the limit.
wait_until() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# ---------------------------------------------------------------------------
# One run of the real program, called under xvfb-run by the main part below.
#   run.sh --gui ROOT HOME WORKDIR
# ROOT is the unpacked package, WORKDIR the folder it is started from.
gui_run() {
  local root=$1 home=$2 elsewhere=$3
  local want_dir="$home/.local/share/mironea"
  local shot
  app_pid=""
  shot=$(dirname "$elsewhere")/shot-$(basename "$elsewhere").png
  trap '[ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null; true' EXIT

  cd "$elsewhere"
  env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/mironea" \
    >"$elsewhere.log" 2>&1 &
  app_pid=$!

  # Sets found to the program's first visible window whose name matches;
  # gives up at once when the program has ended.
  local found=""
  find_window() {
    found=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" \
      2>/dev/null | head -1 || true)
    [ -n "$found" ] || ! kill -0 "$app_pid" 2>/dev/null
  }
  local win=""
  wait_until find_window 'ミロネア' || true
  win=$found
  [ -n "$win" ] || { cat "$elsewhere.log" >&2; fail "[$home] no window"; }

  # The launcher has become the program, started in the data directory.
  [ "$(readlink /proc/$app_pid/exe)" = "$root/usr/lib/mironea/mironea" ] ||
    fail "[$home] runs $(readlink /proc/$app_pid/exe)"
  [ "$(readlink /proc/$app_pid/cwd)" = "$want_dir" ] ||
    fail "[$home] works in $(readlink /proc/$app_pid/cwd), want $want_dir"
  [ "$(stat -c %a "$want_dir")" = 700 ] ||
    fail "[$home] the data directory has mode $(stat -c %a "$want_dir")"

  # The window shows the same 32 x 32 icon the desktop entry uses.
  xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON >"$elsewhere.icon"
  convert "$root/usr/share/icons/hicolor/32x32/apps/mironea.png" \
    -depth 8 rgba:"$elsewhere.rgba"
  python3 - "$elsewhere.icon" "$elsewhere.rgba" <<'EOF' ||
import sys
numbers = [int(v) for v in open(sys.argv[1]).read().split("=", 1)[1].split(",")]
rgba = open(sys.argv[2], "rb").read()
icons, pos = {}, 0
while pos < len(numbers):
    w, h = numbers[pos], numbers[pos + 1]
    icons[(w, h)] = numbers[pos + 2:pos + 2 + w * h]
    pos += 2 + w * h
if (32, 32) not in icons:
    sys.exit("the window has no 32 x 32 icon: %s" % sorted(icons))
png = [(a << 24) | (r << 16) | (g << 8) | b
       for r, g, b, a in zip(*[iter(rgba)] * 4)]
if icons[(32, 32)] != png:
    sys.exit("the window's icon differs from the package's 32 x 32 icon")
EOF
    fail "[$home] icon"

  xdotool windowfocus --sync "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The client area (524 high) lies under the menu bar; 設定 is its first
  # item.
  local menu_height=$((HEIGHT - 524))
  [ "$menu_height" -gt 8 ] && [ "$menu_height" -lt 60 ] ||
    fail "[$home] unexpected window height $HEIGHT"
  xdotool mousemove $((X + 20)) $((Y + menu_height / 2)) click 1

  local dlg=""
  wait_until find_window '^設定$' || true
  dlg=$found
  [ -n "$dlg" ] || fail "[$home] the settings dialog did not appear"
  has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dlg" ]; }
  wait_until has_focus || fail "[$home] the settings dialog did not take the focus"
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
  # The apply button 設定 lies at (272, 208) in the dialog.
  xdotool mousemove $((X + 272 + 64)) $((Y + 208 + 16)) click 1

  data_written() { [ "$(stat -c %s "$want_dir/data" 2>/dev/null)" = 1051 ]; }
  wait_until data_written || true
  import -window root "$shot"
  [ -f "$want_dir/data" ] || fail "[$home] no data in $want_dir"
  local size
  size=$(stat -c %s "$want_dir/data")
  [ "$size" = 1051 ] || fail "[$home] data holds $size bytes, want 1051"
  kill -0 "$app_pid" 2>/dev/null || fail "[$home] the program ended"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

if [ "${1:-}" = --gui ]; then
  shift
  gui_run "$@"
  exit 0
fi

# ---------------------------------------------------------------------------
[ $# -eq 1 ] || fail "usage: run.sh DEB"
deb=$(realpath "$1")
[ -f "$deb" ] || fail "$1 does not exist"
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT

# Name and control fields: version from project(), computed dependencies
# plus the Japanese fonts.
version=$(sed -n 's/^project(Mironea VERSION \([0-9.]*\).*/\1/p' \
  "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "mironea_${version}_${arch}.deb" ] ||
  fail "named $(basename "$deb"), want mironea_${version}_${arch}.deb"
for field in Package:mironea "Version:$version" "Architecture:$arch"; do
  got=$(dpkg-deb -f "$deb" "${field%%:*}")
  [ "$got" = "${field#*:}" ] || fail "${field%%:*} is '$got'"
done
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for dep in fonts-ipafont-gothic libc6 libstdc++6 libqt6core6 libqt6gui6 \
  libqt6widgets6 libqt6printsupport6; do
  grep -qx "$dep" <<<"$depends" ||
    fail "Depends lacks $dep: $(dpkg-deb -f "$deb" Depends)"
done

# The file list: every folder 0755, every file with its mode, all root's.
dpkg-deb -c "$deb" | awk '{ sub(/^\.\//, "", $6); print $1, $2, $6 }' |
  sort -k3 >"$work/files"
cat >"$work/want" <<'EOF'
-rwxr-xr-x root/root usr/bin/mironea
-rwxr-xr-x root/root usr/lib/mironea/mironea
-rw-r--r-- root/root usr/lib/mironea/mironea_job_sheet.so
-rw-r--r-- root/root usr/share/applications/mironea.desktop
-rw-r--r-- root/root usr/share/icons/hicolor/128x128/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/16x16/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/22x22/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/24x24/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/256x256/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/32x32/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/48x48/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/64x64/apps/mironea.png
-rw-r--r-- root/root usr/share/icons/hicolor/scalable/apps/mironea.svg
-rw-r--r-- root/root usr/share/man/man1/mironea.1.gz
-rw-r--r-- root/root usr/share/metainfo/io.github.mironea.metainfo.xml
EOF
grep -v '^d' "$work/files" | diff -u "$work/want" - ||
  fail "unexpected file list"
if grep '^d' "$work/files" | grep -v '^drwxr-xr-x root/root '; then
  fail "folders above are not 0755 root/root"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

# What each file is.
file -b "$root/usr/lib/mironea/mironea" | grep -q '^ELF 64-bit LSB pie executable.*, stripped$' ||
  fail "the program is $(file -b "$root/usr/lib/mironea/mironea")"
file -b "$root/usr/lib/mironea/mironea_job_sheet.so" |
  grep -q '^ELF 64-bit LSB shared object.*, stripped$' ||
  fail "the print module is $(file -b "$root/usr/lib/mironea/mironea_job_sheet.so")"
# Qt's print support comes with the print module, not with the program,
# and the module finds in the program every symbol of the program's own
# that it takes from it.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
program_needs=$(needed "$root/usr/lib/mironea/mironea")
module_needs=$(needed "$root/usr/lib/mironea/mironea_job_sheet.so")
! grep -q PrintSupport <<<"$program_needs" ||
  fail "the program links Qt's print support: $program_needs"
grep -q PrintSupport <<<"$module_needs" ||
  fail "the print module does not link Qt's print support: $module_needs"
nm -D --defined-only "$root/usr/lib/mironea/mironea" | awk '{print $NF}' |
  sort >"$work/exported"
nm -D --undefined-only "$root/usr/lib/mironea/mironea_job_sheet.so" |
  awk '$NF ~ /mironea/ {print $NF}' | sort >"$work/taken"
missing=$(comm -13 "$work/exported" "$work/taken")
[ -s "$work/taken" ] && [ -z "$missing" ] ||
  fail "the program does not export what the print module takes: $missing"
file -b "$root/usr/bin/mironea" | grep -q '^POSIX shell script' ||
  fail "the launcher is $(file -b "$root/usr/bin/mironea")"
# The icons at whole multiples of 32 repeat each pixel of the 32 x 32 one.
icons="$root/usr/share/icons/hicolor"
for png in "$icons"/*/apps/mironea.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file -b "$png" | grep -q "^PNG image data, ${size/x/ x }, 8-bit/color RGBA" ||
    fail "$size icon is $(file -b "$png")"
  side=${size%x*}
  if [ $((side % 32)) -eq 0 ]; then
    convert "$icons/32x32/apps/mironea.png" -sample "${side}x${side}" \
      -depth 8 rgba:"$work/want.rgba"
    convert "$png" -depth 8 rgba:"$work/got.rgba"
    cmp -s "$work/want.rgba" "$work/got.rgba" ||
      fail "the $size icon is not the 32 x 32 icon blown up"
  fi
done
# The scalable icon's squares cover the 32 x 32 icon's pixels exactly.
convert "$icons/32x32/apps/mironea.png" -depth 8 rgba:"$work/want.rgba"
python3 - "$icons/scalable/apps/mironea.svg" "$work/want.rgba" <<'EOF' ||
import sys
import xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
want = open(sys.argv[2], "rb").read()
if svg.get("viewBox") != "0 0 32 32":
    sys.exit("viewBox %s" % svg.get("viewBox"))
got = bytearray(32 * 32 * 4)
for rect in svg:
    x, y, w, h = (int(rect.get(k)) for k in ("x", "y", "width", "height"))
    colour = bytes.fromhex(rect.get("fill")[1:]) + b"\xff"
    for row in range(y, y + h):
        for col in range(x, x + w):
            got[(row * 32 + col) * 4:(row * 32 + col + 1) * 4] = colour
if bytes(got) != want:
    sys.exit("its squares differ from the 32 x 32 icon")
EOF
  fail "the scalable icon"
zcat "$root/usr/share/man/man1/mironea.1.gz" >"$work/mironea.1"
man_out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/mironea.1" 2>&1 >/dev/null) ||
  fail "man fails: $man_out"
[ -z "$man_out" ] || fail "the manual page has warnings: $man_out"
grep -q "Mironea $version" "$work/mironea.1" || fail "the manual page lacks the version"

# The desktop entry and the metadata pass their validators and name what
# the package installs.
desktop="$root/usr/share/applications/mironea.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has something to say: $out"
for key in 'Name=Mironea' 'Name\[ja\]=ミロネア' 'Comment=.' 'Comment\[ja\]=.' \
  'Categories=Office;$' 'Keywords=.*面付.*imposition' 'Exec=mironea' 'Icon=mironea'; do
  grep -q "^$key" "$desktop" || fail "the desktop entry lacks $key"
done
metainfo="$root/usr/share/metainfo/io.github.mironea.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
  fail "appstreamcli validate: $out"
for want in '<launchable type="desktop-id">mironea.desktop</launchable>' \
  '<summary>' '<description>' '<image>https://.*/docs/screenshot.png</image>'; do
  grep -q "$want" "$metainfo" || fail "the metadata lacks $want"
done

# The launcher with a stand-in program that records where it was started
# and with what. Each case: its name, HOME and XDG_DATA_HOME ("-" for
# unset), a path made a file to stand in the way, where the program must
# run ("fail" when the launcher must refuse), and the launcher's path when
# it is not the unpacked one.
stub_root="$work/stub root"
mkdir -p "$stub_root/usr/bin" "$stub_root/usr/lib/mironea"
cp "$root/usr/bin/mironea" "$stub_root/usr/bin/"
cat >"$stub_root/usr/lib/mironea/mironea" <<EOF
#!/bin/sh
{ pwd -P; printf '%s\n' "\$@"; } >"$work/stub.log"
EOF
chmod +x "$stub_root/usr/lib/mironea/mironea"
ln -s "$stub_root/usr/bin/mironea" "$work/linked launcher"

h="$work/homes"
cases=(
  "space in HOME|$h/a b|-||$h/a b/.local/share/mironea|"
  "non-ASCII HOME|$h/ホーム ü|-||$h/ホーム ü/.local/share/mironea|"
  "absolute XDG_DATA_HOME|$h/c|$h/x d g||$h/x d g/mironea|"
  "relative XDG_DATA_HOME is ignored|$h/d|rel||$h/d/.local/share/mironea|"
  "empty XDG_DATA_HOME is ignored|$h/e|||$h/e/.local/share/mironea|"
  "through a symbolic link|$h/f|-||$h/f/.local/share/mironea|$work/linked launcher"
  "file in place of the data directory|$h/g|-|$h/g/.local/share/mironea|fail|"
  "file in place of .local|$h/h|-|$h/h/.local|fail|"
  "file in place of XDG_DATA_HOME|$h/i|$h/i/xdg|$h/i/xdg|fail|"
  "HOME unset|-|-||fail|"
  "relative HOME|rel|-||fail|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name home xdg in_way want launcher <<<"$c"
  launcher=${launcher:-$stub_root/usr/bin/mironea}
  rm -f "$work/stub.log"
  [ "$home" = - ] || [ "${home#/}" = "$home" ] || mkdir -p "$home"
  if [ -n "$in_way" ]; then
    mkdir -p "$(dirname "$in_way")"
    echo keep >"$in_way"
  fi
  env_args=(env -u HOME -u XDG_DATA_HOME)
  [ "$home" = - ] || env_args+=("HOME=$home")
  [ "$xdg" = - ] || env_args+=("XDG_DATA_HOME=$xdg")
  mkdir -p "$work/elsewhere"
  status=0
  (cd "$work/elsewhere" && "${env_args[@]}" "$launcher" "two words" x) \
    >"$work/out" 2>"$work/err" || status=$?
  if [ "$want" = fail ]; then
    [ "$status" -ne 0 ] || fail "[$name] the launcher succeeded"
    [ ! -e "$work/stub.log" ] || fail "[$name] the program was started"
    grep -q '^mironea: .*data directory' "$work/err" ||
      fail "[$name] message: $(cat "$work/err")"
    if [ -n "$in_way" ]; then
      [ "$(cat "$in_way")" = keep ] || fail "[$name] the file in the way changed"
      grep -qF "$in_way" "$work/err" ||
        fail "[$name] the message does not name $in_way: $(cat "$work/err")"
    fi
  else
    [ "$status" -eq 0 ] || fail "[$name] exit $status: $(cat "$work/err")"
    [ -s "$work/stub.log" ] || fail "[$name] the program was not started"
    printf '%s\n' "$want" "two words" x | diff -u - "$work/stub.log" ||
      fail "[$name] started in the wrong place or with other arguments"
    [ ! -s "$work/err" ] || fail "[$name] said: $(cat "$work/err")"
  fi
done
echo "package: ${#cases[@]} launcher cases passed"

# The real program under Xvfb, with a HOME holding a space and one holding
# non-ASCII characters; "data" must appear only in the data directory.
run=0
for name in "home with space" "ホーム ディレクトリ"; do
  run=$((run + 1))
  base="$work/gui $run"
  home="$base/$name"
  mkdir -p "$home" "$base/started from $name"
  # -noreset: a client connecting while the server resets (after its last
  # client left) is refused.
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp -noreset" \
    "$here/run.sh" --gui "$root" "$home" "$base/started from $name"
  if [ -n "${PACKAGE_KEEP:-}" ]; then
    cp "$base/shot-started from $name.png" "$PACKAGE_KEEP/"
  fi
  found=$(find "$base" -name data)
  [ "$found" = "$home/.local/share/mironea/data" ] ||
    fail "[$name] data files found: $found"
done

# The real program is not started when the data directory cannot be made.
mkdir -p "$work/blocked/.local/share"
echo keep >"$work/blocked/.local/share/mironea"
status=0
(cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$work/blocked" \
  timeout 20 "$root/usr/bin/mironea") >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "blocked: exit $status: $(cat "$work/err")"
grep -q '^mironea: cannot make the data directory' "$work/err" ||
  fail "blocked: $(cat "$work/err")"

echo "package: 1 passed, 0 failed"
