#!/usr/bin/env bash
# compare_traces.sh NATIVE_RUNNER WASM_RUNNER_JS SOURCE_DIR
# Runs the same headless runs natively and in the web build under Node and compares the traces
# byte for byte, on error paths too (a refused scene, an unreadable preferences file, options
# refused at the start, whose messages must read the same).
set -u
native=$(realpath "$1") wasm=$(realpath -m "$2") src=$(realpath "$3")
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
mkdir -p "$work/native" "$work/wasm"

status=0
# Each form runs in a folder of its own with the same relative file names, so that messages naming
# a file read the same.
run_both() {
  (cd "$work/native" && "$native" "$@" >stdout 2>stderr; echo $? >status)
  (cd "$work/wasm" && node --no-experimental-fetch "$wasm" "$@" >stdout 2>stderr; echo $? >status)
}

same() {  # same NAME FILE...: the two forms wrote the same files
  local name=$1; shift
  for f in "$@"; do
    if ! cmp -s "$work/native/$f" "$work/wasm/$f"; then
      echo "FAIL $name: $f differs"; diff "$work/native/$f" "$work/wasm/$f" | head -20; status=1; return 1
    fi
  done
}

# run_case NAME PREFS_START EXPECTED_STATUS OPTIONS...
run_case() {
  local name=$1 start=$2 expected=$3; shift 3
  printf '%s' "$start" > "$work/native/prefs.json"
  printf '%s' "$start" > "$work/wasm/prefs.json"
  run_both --quiet --content "$src/content" --trace trace.jsonl --prefs prefs.json "$@"
  if [ "$(cat "$work/native/status")" != "$expected" ] || [ "$(cat "$work/wasm/status")" != "$expected" ]; then
    echo "FAIL $name: exit status native $(cat "$work/native/status"), wasm $(cat "$work/wasm/status"), expected $expected"
    status=1; return
  fi
  same "$name" trace.jsonl prefs.json || return
  echo "ok $name ($(wc -l < "$work/native/trace.jsonl") trace lines)"
}

# refused NAME OPTIONS...: both refuse at the start with status 2 and the same message.
refused() {
  local name=$1; shift
  run_both "$@"
  if [ "$(cat "$work/native/status")" != 2 ] || [ "$(cat "$work/wasm/status")" != 2 ]; then
    echo "FAIL $name: exit status native $(cat "$work/native/status"), wasm $(cat "$work/wasm/status"), expected 2"
    status=1; return
  fi
  same "$name" stderr || return
  echo "ok $name ($(head -n 1 "$work/native/stderr"))"
}

start=$(cat "$work/prefs-start.json")
run_case boot-to-level "$start" 0 --frames 30
run_case replays "$start" 0 --frames 260 --seed 9 --script "$work/taps.json"
run_case other-seed-and-step "$start" 0 --seconds 5 --dt 0.02 --seed 123456789 --script "$work/taps.json"
run_case unreadable-prefs "this is not JSON" 0 --frames 10
run_case refused-scene "$start" 2 --frames 20 --content "$src/tests/headless/fixtures/broken"

# The native runner's --wasm starts the web build under Node with options of its own for Node (how
# the benchmark runs it): the same trace as the native run. Only where --wasm finds this web build.
if [ "$wasm" = "$src/build/web/apps/headless/crowd_headless.js" ]; then
  for form in plain front; do
    printf '%s' "$start" > "$work/native/prefs-$form.json"
    extra=(); [ $form = front ] && extra=(--wasm)
    (cd "$work/native" && "$native" "${extra[@]}" --quiet --content "$src/content" --trace "trace-$form.jsonl" \
      --prefs "prefs-$form.json" --scene 1 --seconds 20 --autoplay --seed 3 >/dev/null 2>"stderr-$form"; echo $? >"status-$form")
  done
  if [ "$(cat "$work/native/status-plain")" != 0 ] || [ "$(cat "$work/native/status-front")" != 0 ]; then
    echo "FAIL through --wasm: exit status native $(cat "$work/native/status-plain"), --wasm $(cat "$work/native/status-front")"
    cat "$work/native/stderr-front"; status=1
  elif ! cmp -s "$work/native/trace-plain.jsonl" "$work/native/trace-front.jsonl"; then
    echo "FAIL through --wasm: trace differs"; diff "$work/native/trace-plain.jsonl" "$work/native/trace-front.jsonl" | head -20; status=1
  else
    echo "ok through --wasm ($(wc -l < "$work/native/trace-plain.jsonl") trace lines)"
  fi
fi

mkdir -p "$work/native/folder" "$work/wasm/folder"
touch "$work/native/plain" "$work/wasm/plain"
refused prefs-is-a-folder --quiet --frames 5 --prefs folder
refused prefs-under-a-file --quiet --frames 5 --prefs plain/prefs.json
refused script-is-a-folder --quiet --frames 5 --script folder
refused script-without-coordinates --quiet --frames 5 --script "$src/tests/headless/fixtures/tap-without-coordinates.json"
refused too-long --quiet --seconds 1e300
exit $status
