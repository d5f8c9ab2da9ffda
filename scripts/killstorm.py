#!/usr/bin/env python3
"""Kill storm: plays the game through the driver and kills the process at random moments.

Each round starts `cellkeep drive` on one data folder, launches the game scene, plays (buys,
taps, frames, and after each a marker value planted in the store between frames, as a QA tool
would), and SIGKILLs the process at a random moment. The store is then reopened by a fresh driver
and must open without a word about damage, hold every cell record whole, and hold a marker no
older than the last one acknowledged more than 50 ms (the store's promise, plus the scheduler's
delay measured at the time) before the kill.

    scripts/killstorm.py --binary build/cellkeep --kills 25          # the short run (CI)
    scripts/killstorm.py --binary build/cellkeep --kills 1000        # the long run

Prints one closing line: "kill storm: N kills, N survived, ..." and exits 1 on any failure.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

PROMISE = 0.050


class Lateness:
    """How late a 1 ms sleep wakes: the writer thread waits for a core just the same."""

    def __init__(self):
        self.samples = []
        self.lock = threading.Lock()
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            before = time.monotonic()
            time.sleep(0.001)
            after = time.monotonic()
            with self.lock:
                self.samples.append((after, after - before - 0.001))
                if len(self.samples) > 4000:
                    del self.samples[:2000]

    def worst_since(self, t):
        with self.lock:
            return max([late for at, late in self.samples if at >= t], default=0.0)


class Driver:
    def __init__(self, binary, data_dir, seed):
        env = dict(os.environ, CELLKEEP_QUIET="1")
        self.proc = subprocess.Popen(
            [binary, "drive", "--data-dir", data_dir, "--seed", str(seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, bufsize=1, env=env)

    def send(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise EOFError("the driver ended")
        return json.loads(line)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        return self.proc.returncode

    def close(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait(timeout=60)


def play_until_killed(binary, data_dir, rng, marker, lateness):
    """One round; returns (acks [(time, marker)], last marker sent, kill time)."""
    d = Driver(binary, data_dir, rng.randrange(1 << 30))
    acks = []
    d.send({"cmd": "launch", "scene": 1})
    d.send({"cmd": "frames", "n": 3})
    start = time.monotonic()
    kill_at = start + rng.uniform(0.02, 0.6)
    sent = marker
    try:
        while time.monotonic() < kill_at:
            roll = rng.random()
            if roll < 0.25:
                d.send({"cmd": "click", "button": "ZereriBuyBTN"})
            elif roll < 0.5:
                d.send({"cmd": "tap", "cell": rng.randrange(0, 12)})
            else:
                d.send({"cmd": "frames", "n": rng.randrange(1, 12)})
            sent += 1
            answer = d.send({"cmd": "prefs", "set": {"key": "storm", "int": sent}})
            if answer.get("ok"):
                acks.append((time.monotonic(), sent))
            if rng.random() < 0.1:  # now and then the player stops touching for a moment
                time.sleep(rng.uniform(0.0, 0.08))
        # The kill lands inside work, not between answers: frames go on while it comes.
        d.proc.stdin.write(json.dumps({"cmd": "frames", "n": rng.randrange(1, 200)}) + "\n")
        d.proc.stdin.flush()
        time.sleep(rng.uniform(0.0, 0.015))
    except (EOFError, BrokenPipeError):
        pass
    killed_at = time.monotonic()
    code = d.kill()
    return acks, sent, killed_at, code


def reopen(binary, data_dir):
    d = Driver(binary, data_dir, 1)
    prefs = d.send({"cmd": "prefs"})
    log = d.send({"cmd": "log"}).get("lines", [])
    state = d.send({"cmd": "launch", "scene": 1})
    d.send({"cmd": "frames", "n": 3})
    game = d.send({"cmd": "state"})
    d.send({"cmd": "quit"})
    d.close()
    values = {e["key"]: e["value"] for e in prefs.get("prefs", [])}
    return values, log, state.get("ok", False) and game.get("gameState") == "START"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/cellkeep")
    ap.add_argument("--kills", type=int, default=25)
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    data_dir = tempfile.mkdtemp(prefix="cellkeep-killstorm-")
    lateness = Lateness()
    failures, survived, with_data = [], 0, 0
    floor, next_marker = 0, 0  # what the store held at the round's start; the last marker sent
    try:
        for n in range(args.kills):
            acks, sent, killed_at, code = play_until_killed(args.binary, data_dir, rng, next_marker, lateness)
            if code != -signal.SIGKILL:
                failures.append(f"kill {n}: the driver ended by itself ({code}) before the kill")
            bound = PROMISE + lateness.worst_since(killed_at - 0.2)
            must = max([m for t, m in acks if t <= killed_at - bound], default=floor)
            values, log, launched = reopen(args.binary, data_dir)
            got = values.get("storm", 0)
            problems = []
            if any("damaged" in line or "unusable" in line for line in log):
                problems.append("the store was found damaged: " + "; ".join(log))
            if got < must:
                late = next((killed_at - t for t, m in acks if m == got + 1), 0.0)
                problems.append(f"marker {got + 1}, acknowledged {late * 1000:.0f} ms before the kill, is "
                                f"missing (allowed {bound * 1000:.0f} ms)")
            if got < floor:
                problems.append(f"marker {got} is older than {floor}, which a reopen had already found")
            if got > sent:
                problems.append(f"marker {got} was never sent (last {sent})")
            for key, value in values.items():
                if key.startswith("Level_1_"):
                    try:
                        rec = json.loads(value)
                        assert isinstance(rec, dict) and "GridType" in rec
                    except Exception:
                        problems.append(f"{key} is no whole record: {value!r}")
            if not launched:
                problems.append("the game did not start on the reopened store")
            with_data += bool(acks)
            if problems:
                failures.append(f"kill {n}: " + "; ".join(problems))
            else:
                survived += 1
            floor, next_marker = max(floor, got), max(next_marker, sent)
    finally:
        lateness.stop = True
        shutil.rmtree(data_dir, ignore_errors=True)
    for f in failures[:20]:
        print(f, file=sys.stderr)
    print(f"kill storm: {args.kills} kills, {survived} survived, {len(failures)} failed "
          f"({with_data} rounds with acknowledged writes; seed {seed})")
    return 1 if failures or survived != args.kills else 0


if __name__ == "__main__":
    sys.exit(main())
