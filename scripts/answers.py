#!/usr/bin/env python3
"""Plays a fixed session through `cellkeep drive` and writes every command and its answer.

Two builds that behave the same write the same transcript, byte for byte: speed work is checked
this way (scripts/same-answers.sh compares a build of another revision with this one).

usage: answers.py CELLKEEP_BINARY OUT_FILE

The session: the default level bought full of knights, merges, drags, pile taps, the home upgrade
and the first mill, a pause, a restart, an hour away; then a 16 x 16 board of the reference peer's
layout (bench/peer_level.py) played for a game minute. Commands that depend on the game (which pile
to tap, which knights to merge) are chosen from the answers, so a difference shows where it starts.
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Drive:
    def __init__(self, binary, data_dir, level=None):
        cmd = [binary, "drive", "--data-dir", data_dir]
        if level:
            cmd += ["--level", level]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = []

    def send(self, **cmd):
        line = json.dumps(cmd, sort_keys=True)
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        answer = self.p.stdout.readline().rstrip("\n")
        self.lines.append("> " + line)
        self.lines.append("< " + answer)
        return json.loads(answer)

    def close(self):
        self.p.stdin.close()
        self.p.wait(timeout=600)
        self.lines.append("exit %d" % self.p.returncode)


def knights_by_power(state):
    out = {}
    for k in state["knights"]:
        if k["cell"] is not None:
            out.setdefault(k["power"], []).append(k["cell"])
    return out


def drag(d, a, b):
    d.send(cmd="pointer", cell=a, down=True)
    d.send(cmd="frames", n=2)
    d.send(cmd="pointer", cell=b)
    d.send(cmd="frames", n=3)
    d.send(cmd="pointer", cell=b, down=False)
    d.send(cmd="frames", n=2)


def tap_piles(d, state):
    for p in state["pickups"]:
        if p["kind"] != "CHEST":
            d.send(cmd="tap", world=[p["position"][0], 0.5, p["position"][2]])


def default_level(binary, work):
    d = Drive(binary, os.path.join(work, "default"))
    d.send(cmd="prefs", set={"key": "m_Coins", "int": 40000})
    d.send(cmd="launch", scene=0)
    d.send(cmd="run", seconds=3)
    d.send(cmd="state")
    for _ in range(12):
        d.send(cmd="click", button="ZereriBuyBTN")
        d.send(cmd="frames", n=20)
    d.send(cmd="run", seconds=8)
    s = d.send(cmd="state")
    for power, cells in sorted(knights_by_power(s).items()):
        if len(cells) >= 2:
            drag(d, cells[0], cells[1])
            break
    free = s["available"]
    owned = [k["cell"] for k in s["knights"] if k["cell"] is not None]
    if free and owned:
        drag(d, owned[-1], free[-1])
    for minute in range(6):
        d.send(cmd="run", seconds=20)
        s = d.send(cmd="state")
        tap_piles(d, s)
        d.send(cmd="click", button="HomeUpgradeBTN")
        d.send(cmd="click", button="Mill0/ActivateBTN")
        d.send(cmd="click", button="ZereriBuyBTN")
        d.send(cmd="run", seconds=20)
        d.send(cmd="state")
        d.send(cmd="prefs")  # what the periodic saves have stored so far
    d.send(cmd="pause")
    d.send(cmd="resume")
    d.send(cmd="run", seconds=5)
    d.send(cmd="state")
    d.send(cmd="events")
    d.send(cmd="quit")
    d.send(cmd="prefs")
    d.send(cmd="clock", advance=3600)
    d.send(cmd="launch", scene=0)
    d.send(cmd="run", seconds=5)
    d.send(cmd="state")
    d.send(cmd="click", button="AwayOkBTN")
    d.send(cmd="run", seconds=30)
    d.send(cmd="state")
    d.send(cmd="layout")
    d.send(cmd="quit")
    d.send(cmd="prefs")
    d.close()
    return d.lines


def peer_board(binary, work):
    level = os.path.join(work, "peer16.json")
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "peer_level.py"), "16", "16", level],
                   check=True, stdout=subprocess.DEVNULL)
    d = Drive(binary, os.path.join(work, "peer"), level)
    d.send(cmd="launch", scene=1)
    for _ in range(6):
        d.send(cmd="run", seconds=10)
        s = d.send(cmd="state")
        tap_piles(d, s)
        d.send(cmd="frames", n=7)
        d.send(cmd="prefs")
    d.send(cmd="run", seconds=5)
    d.send(cmd="state")
    d.send(cmd="quit")
    d.send(cmd="prefs")
    d.close()
    return d.lines


def main():
    binary, out = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="cellkeep-answers-") as work:
        lines = default_level(binary, work) + peer_board(binary, work)
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d lines -> %s" % (len(lines), out))


if __name__ == "__main__":
    main()
