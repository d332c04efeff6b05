#!/usr/bin/env bash
# Level 1 in the desktop window under Xvfb, its sound written to a wave file by OpenAL Soft's wave
# writer, then read through sox's figures, a second at a time:
#   - the start screen (held for 300 frames) is the quiet music alone (the music under the screens);
#   - sounds are present: some second of play is much louder than that music;
#   - nothing clips: the peak stays under 0 dBFS;
#   - once the count-up has ended, nothing is left playing but the quiet music.
# Usage: sound_recording.sh DESKTOP_PROGRAM
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '[general]\ndrivers=wave\n[wave]\nfile=%s/game.wav\n' "$work" > "$work/alsoft.conf"
# The bot steers and leaves the screens to the script, which taps only the start screen: the
# result screen then stays up. The bot wins level 1 at about frame 2150; the frames after it give
# the sounds of the win several seconds to end, however fast this machine draws.
echo '{"events": [{"frame": 300, "pointer": "tap", "x": 270, "y": 690}]}' > "$work/start.json"
ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a "$program" --size 540x960 --level 1 --autoplay --script "$work/start.json" \
  --prefs "$work/prefs.json" --frames 2500 \
  > "$work/run.log" 2>&1 || { cat "$work/run.log"; echo "the desktop game failed"; exit 1; }
[ -s "$work/game.wav" ] || { echo "no wave was written"; exit 1; }

length=$(soxi -D "$work/game.wav" 2>/dev/null)
peak() {  # the largest magnitude in [start, start + seconds)
  sox "$work/game.wav" -n trim "$1" "$2" stat 2>&1 |
    awk '/Maximum amplitude/{mx=$3} /Minimum amplitude/{mn=-$3} END{printf "%.4f", (mx > mn ? mx : mn)}'
}
whole=$(peak 0 "$length")
# The start screen (tapped at frame 300): the music at its low level, over its first two seconds
# from where the wave stops being silent. On a loaded machine the device may open, and the start
# screen's music begin, well after the window does; the tap comes 300 frames later still.
onset=""
for s in $(seq 0 0.5 30); do
  awk -v s="$s" -v l="$length" 'BEGIN{exit !(s + 0.5 <= l)}' || break
  if awk -v p="$(peak "$s" 0.5)" 'BEGIN{exit !(p > 0.01)}'; then onset="$s"; break; fi
done
if [ -z "$onset" ]; then
  echo "length ${length} s; the start screen is silent: no music in the first 30 s"
  exit 1
fi
screen=$(awk -v a="$(peak "$onset" 1)" -v b="$(peak "$(awk -v o="$onset" 'BEGIN{print o + 1}')" 1)" 'BEGIN{print (b > a ? b : a)}')
loudest=0
first=$(awk -v o="$onset" 'BEGIN{printf "%.0f", o + 2}')
for s in $(seq "$first" 1 "$(printf '%.0f' "$length")"); do
  p=$(peak "$s" 1)
  loudest=$(awk -v a="$loudest" -v b="$p" 'BEGIN{print (b > a ? b : a)}')
done
tail=$(awk -v l="$length" 'BEGIN{printf "%.3f", l - 0.6}')
last=$(peak "$tail" 0.5)             # after the count-up: the result screen's music alone
echo "length ${length} s; peak ${whole}; music from ${onset} s; start screen ${screen}; loudest second ${loudest}; last half second ${last}"
awk -v w="$whole" -v s="$screen" -v l="$loudest" -v t="$last" 'BEGIN{
  bad = 0
  if (w >= 1.0) { print "clipped: the peak reaches 0 dBFS"; bad = 1 }
  if (s <= 0.01) { print "the start screen is silent: no music"; bad = 1 }
  if (l < 1.6 * s) { print "no sound stands out of the music"; bad = 1 }
  if (t > 1.25 * s) { print "something still sounds after the count-up, above the screens'"'"' music"; bad = 1 }
  exit bad
}'
