#!/usr/bin/env bash
# Installs the game into a prefix of its own and plays it from a folder that is neither the
# source nor the build tree: the installed program must find its data beside itself.
# Usage: installed_game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
game=$work/prefix/bin/drivingschool
for f in bin/drivingschool share/drivingschool/scenes/build.json; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u DRIVINGSCHOOL_DATA XDG_STATE_HOME="$work/state" "$game" "$@"
}
out=$(run --headless --seed 1 --data-dir "$work/profile" \
  --script "$source/tests/install/to_the_level.txt" 2>&1) || { echo "$out"; exit 1; }
# The script's own line is a debug line: in the log file, not on the terminal.
log=$work/state/drivingschool/drivingschool.log
grep -q "reached the level" "$log" || { echo "not in $log: $out"; exit 1; }
if grep -q "reached the level" <<<"$out"; then echo "debug line on the terminal: $out"; exit 1; fi
run --version | grep -qx "drivingschool [0-9.]*" || { echo "no version: $(run --version)"; exit 1; }

# It plays from the installed copy, not the source folder it was built from: with that copy
# gone it says where it looked and what to do, and with the copy named it plays again.
mv "$work/prefix/share/drivingschool" "$work/moved"
if out=$(run --headless --frames 1 --data-dir "$work/profile" 2>&1); then
  echo "ran without its installed data: $out"; exit 1
fi
grep -q "cannot find the game's data" <<<"$out" || { echo "$out"; exit 1; }
grep -q -- "--game-data" <<<"$out" || { echo "$out"; exit 1; }
DRIVINGSCHOOL_DATA=$work/moved XDG_STATE_HOME="$work/state" "$game" --headless --frames 1 \
  --data-dir "$work/profile" >/dev/null
# Each run starts a log of its own and keeps the earlier runs' beside it.
grep -q "reached the level" "$log.2" || { echo "the first run's log was not kept"; exit 1; }
echo "installed game: ok"
