#!/usr/bin/env bash
# autoplay_wasm.sh NATIVE_RUNNER WASM_RUNNER_JS SOURCE_DIR
# A 60-second autoplay run of level 1, natively twice and in the web build under Node once: the
# three traces must be the same bytes, and the bot must have done something in them.
set -u
native=$(realpath "$1") wasm=$(realpath -m "$2") src=$(realpath "$3")
if [ ! -f "$wasm" ]; then
  echo "skipped: no web build at $wasm"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--scene 1 --seconds 60 --autoplay --seed 5 --quiet --content "$src/content")
"$native" "${args[@]}" --trace "$work/native1.jsonl" || { echo "FAIL: native run ended with $?"; exit 1; }
"$native" "${args[@]}" --trace "$work/native2.jsonl" || { echo "FAIL: second native run ended with $?"; exit 1; }
node --no-experimental-fetch "$wasm" "${args[@]}" --trace "$work/wasm.jsonl" || { echo "FAIL: the web build's run ended with $?"; exit 1; }
status=0
cmp -s "$work/native1.jsonl" "$work/native2.jsonl" || { echo "FAIL: two native runs differ"; diff "$work/native1.jsonl" "$work/native2.jsonl" | head; status=1; }
cmp -s "$work/native1.jsonl" "$work/wasm.jsonl" || { echo "FAIL: native and web traces differ"; diff "$work/native1.jsonl" "$work/wasm.jsonl" | head; status=1; }
grep -q '"OnIncreaseCameraFOV"' "$work/native1.jsonl" || { echo "FAIL: the bot recruited nobody"; status=1; }
[ $status -eq 0 ] && echo "ok: $(wc -l < "$work/native1.jsonl") trace lines the same natively and under Node"
exit $status
