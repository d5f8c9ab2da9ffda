#!/usr/bin/env python3
"""Game seconds per wall second of `cellkeep drive` on a level, headless, in a data folder of its own.

usage: drive_speed.py CELLKEEP LEVEL|- SECONDS [--busy] [--warmup S]
  LEVEL -        the default level
  --busy         coins planted and 12 knights bought first, as a player at work (default level)
  --warmup S     game seconds run before the measured stretch (default 0)
prints one JSON line: {"cells", "seconds", "wall_s", "speed", "frame_us", "launch_ms", "quit_ms"}
The rate covers the measured `run` only (launch and quit are timed on their own), like the
reference peer's figure, which leaves out start-up and board building.
"""
import json
import subprocess
import sys
import tempfile
import time


def main():
    args = sys.argv[1:]
    binary, level, seconds = args[0], args[1], float(args[2])
    busy = "--busy" in args
    warmup = float(args[args.index("--warmup") + 1]) if "--warmup" in args else 0.0
    with tempfile.TemporaryDirectory(prefix="cellkeep-speed-") as data:
        cmd = [binary, "drive", "--data-dir", data] + ([] if level == "-" else ["--level", level])
        p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True, bufsize=1)

        def send(c):
            p.stdin.write(json.dumps(c) + "\n")
            p.stdin.flush()
            answer = json.loads(p.stdout.readline())
            if not answer.get("ok"):
                raise SystemExit("driver refused %s: %s" % (c, answer))
            return answer

        if busy:
            send({"cmd": "prefs", "set": {"key": "m_Coins", "int": 100000000}})
        t = time.perf_counter()
        send({"cmd": "launch", "scene": 1})
        launch = time.perf_counter() - t
        if busy:
            send({"cmd": "frames", "n": 3})
            for _ in range(12):
                send({"cmd": "click", "button": "ZereriBuyBTN"})
                send({"cmd": "frames", "n": 1})
            send({"cmd": "run", "seconds": 6})
        if warmup > 0:
            send({"cmd": "run", "seconds": warmup})
        cells = len(send({"cmd": "state"})["cells"])
        t = time.perf_counter()
        send({"cmd": "run", "seconds": seconds})
        wall = time.perf_counter() - t
        t = time.perf_counter()
        send({"cmd": "quit"})
        quit_s = time.perf_counter() - t
        p.stdin.close()
        p.wait(timeout=600)
    frames = round(seconds * 60)
    print(json.dumps({"cells": cells, "seconds": seconds, "wall_s": round(wall, 3),
                      "speed": round(seconds / wall, 1), "frame_us": round(wall / frames * 1e6, 2),
                      "launch_ms": round(launch * 1000, 1), "quit_ms": round(quit_s * 1000, 1)}))


if __name__ == "__main__":
    main()
