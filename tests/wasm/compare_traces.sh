#!/usr/bin/env bash
# compare_traces.sh NATIVE_RUNNER WASM_RUNNER_JS SOURCE_DIR
# Runs the same headless runs natively and in the web build under Node and compares the traces
# byte for byte.
set -u
native=$1 wasm=$2 src=$3
if [ ! -f "$wasm" ]; then
  echo "skipped: no web build at $wasm"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/taps.json" <<'JSON'
{"events": [
  {"frame": 20, "pointer": "down", "x": 540, "y": 900}, {"frame": 21, "pointer": "move", "x": 600, "y": 950},
  {"frame": 22, "pointer": "up"}, {"frame": 50, "pointer": "tap", "x": 10, "y": 10},
  {"frame": 80, "key": "Space"}, {"frame": 90, "pointer": "tap", "x": 10, "y": 10},
  {"frame": 120, "pointer": "tap", "x": 10, "y": 10}, {"frame": 150, "pointer": "tap", "x": 10, "y": 10},
  {"frame": 180, "pointer": "tap", "x": 10, "y": 10}, {"frame": 210, "pointer": "tap", "x": 10, "y": 10}
]}
JSON
printf '{"ints": {"CurrentScene": 2}, "floats": {}}' > "$work/prefs-start.json"

status=0
run_case() {
  local name=$1; shift
  cp "$work/prefs-start.json" "$work/prefs-native.json"
  cp "$work/prefs-start.json" "$work/prefs-wasm.json"
  "$native" --quiet --content "$src/content" --trace "$work/$name.native" --prefs "$work/prefs-native.json" "$@"
  local n=$?
  node --no-experimental-fetch "$wasm" --quiet --content "$src/content" --trace "$work/$name.wasm" \
    --prefs "$work/prefs-wasm.json" "$@"
  local w=$?
  if [ "$n" != "$w" ]; then
    echo "FAIL $name: exit status native $n, wasm $w"; status=1; return
  fi
  if ! cmp -s "$work/$name.native" "$work/$name.wasm"; then
    echo "FAIL $name: traces differ"; diff "$work/$name.native" "$work/$name.wasm" | head -20; status=1; return
  fi
  if ! cmp -s "$work/prefs-native.json" "$work/prefs-wasm.json"; then
    echo "FAIL $name: stored preferences differ"; status=1; return
  fi
  echo "ok $name ($(wc -l < "$work/$name.native") trace lines)"
}

run_case boot-to-level --frames 30
run_case replays --frames 260 --seed 9 --script "$work/taps.json"
run_case other-seed-and-step --seconds 5 --dt 0.02 --seed 123456789 --script "$work/taps.json"
exit $status
