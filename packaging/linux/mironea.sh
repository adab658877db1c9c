#!/bin/sh
# Starts Mironea in its data directory, where the program keeps its settings
# file "data" and 用紙比較's mironea.ini: $XDG_DATA_HOME/mironea, or
# ~/.local/share/mironea. The
# directory is made when missing; when it cannot be made or entered the
# program is not started at all.
set -u

die() {
  printf 'mironea: %s\n' "$*" >&2
  exit 1
}

# The program lies in lib/mironea beside the bin folder this script really
# lies in.
# Found before changing directory, since $0 may be a relative path.
self=$(readlink -f -- "$0") || die "cannot find where the launcher $0 lies"
program=${self%/*/*}/lib/mironea/mironea
[ -x "$program" ] || die "the program \"$program\" is missing"

# Only an absolute XDG_DATA_HOME counts; a relative one is ignored, as the
# XDG base directory rules ask.
case ${XDG_DATA_HOME:-} in
  /*) base=$XDG_DATA_HOME ;;
  *)
    case ${HOME:-} in
      /*) base=$HOME/.local/share ;;
      *) die "HOME is not an absolute path, so there is no data directory" ;;
    esac
    ;;
esac
dir=$base/mironea

if ! reason=$(mkdir -p -m 0700 -- "$dir" 2>&1); then
  die "cannot make the data directory \"$dir\" (${reason#mkdir: })"
fi
cd -- "$dir" 2>/dev/null || die "cannot enter the data directory \"$dir\""

exec "$program" "$@"
