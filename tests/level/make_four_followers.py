#!/usr/bin/env python3
"""Finds a pointer script that brings the leader of level 1 to the finish line with 4 followers and
no arrest on the way, and writes it to fixtures/four_followers.json.

The leader walks where the drag points; the script walks it north at once or after a first stretch,
steps it sideways to a lane and takes it up that lane to the line. Runs are deterministic, so the
first route whose trace shows a crowd of exactly 4 at the check (and no arrest before it) is the
fixture. Usage: make_four_followers.py CROWD_HEADLESS
"""
import json, os, subprocess, sys, tempfile

runner = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.join(here, "..", "..", "content")
ANCHOR = (540, 600)
REACH = 200
START = 180  # after the camera's opening flight


def script(first, lane, pause=0):
    ax, ay = ANCHOR
    events = [{"frame": START, "pointer": "down", "x": ax, "y": ay},
              {"frame": START + 1, "pointer": "move", "x": ax, "y": ay + REACH}]
    frame = START + 1 + int(first * 60)
    side = 1 if lane > 0 else -1
    events.append({"frame": frame, "pointer": "move", "x": ax + side * REACH, "y": ay})
    frame += int(abs(lane) / 8.0 * 60)
    if pause:
        # Let go for a while, and take hold again where the drag began.
        events.append({"frame": frame, "pointer": "up"})
        frame += int(pause * 60)
        events.append({"frame": frame, "pointer": "down", "x": ax, "y": ay})
        frame += 1
    events.append({"frame": frame, "pointer": "move", "x": ax, "y": ay + REACH})
    events.append({"frame": START + 60 * 34, "pointer": "up"})
    return {"events": events}


def crowd_at_check(trace):
    """The crowd when the line is crossed (the last count announced before it), and the arrests up to
    3 s after it (a catch lowers the count at once; its hand-over shows in the trace a little later)."""
    crowd, arrests, check = None, 0, None
    for line in trace.splitlines():
        e = json.loads(line)
        if e.get("event") != "signal":
            continue
        if check is not None and e["time"] > check + 3:
            break
        if e["type"] == "OnIncreaseCameraFOV" and check is None:
            crowd = e["fields"]["CrowdNumber"]
        elif e["type"] == "OnSliderRefresh" and e["fields"]["Multiplier"] == -1:
            arrests += 1
        elif e["type"] == "OnFinishCheckCrowdNumber" and check is None:
            check = e["time"]
    return (crowd if check is not None else None), arrests


with tempfile.TemporaryDirectory() as tmp:
    for pause in (0, 2, 4, 6):
      for first in [x * 0.5 for x in range(0, 20)]:
        for lane in (-10, 10, -9, 9, -8, 8, -7, 7, -6, 6, -5, 5):
            path = os.path.join(tmp, "s.json")
            with open(path, "w") as f:
                json.dump(script(first, lane, pause), f)
            out = subprocess.run([runner, "--scene", "1", "--seconds", "40", "--script", path, "--content", content,
                                  "--trace", "-", "--quiet"], capture_output=True, text=True, check=True).stdout
            crowd, arrests = crowd_at_check(out)
            print("pause %s first %s lane %s: crowd %s, arrests %s" % (pause, first, lane, crowd, arrests))
            if crowd == 4 and arrests == 0:
                target = os.path.join(here, "fixtures", "four_followers.json")
                with open(target, "w") as f:
                    json.dump(script(first, lane, pause), f, indent=1)
                print("wrote", target)
                sys.exit(0)
sys.exit("no route gives a crowd of 4")
