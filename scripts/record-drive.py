#!/usr/bin/env python3
"""Plays a long QA session through `cellkeep drive` and records every command with its answer.

The play adapts to what the game answers (which cells hold knights, where the piles lie), but what it
writes is a fixed list of commands: tests/app/recorded/drive-script.jsonl, and beside it the answers
the game gave, drive-answers.jsonl. The test RecordedDrive replays the script and wants the very same
answers, so a change that was meant to keep the game as it is can show that it did.

Re-record only when the game is meant to answer differently:  scripts/record-drive.py [build/cellkeep]
"""
import json, os, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "cellkeep")
out_dir = os.path.join(root, "tests", "app", "recorded")

data = tempfile.mkdtemp(prefix="cellkeep-record-")
env = dict(os.environ, CELLKEEP_QUIET="1")
proc = subprocess.Popen([binary, "drive", "--data-dir", data], stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE, text=True, env=env)
script, answers = [], []


def send(cmd, **fields):
    line = json.dumps(dict(cmd=cmd, **fields), separators=(",", ":"))
    proc.stdin.write(line + "\n")
    proc.stdin.flush()
    answer = proc.stdout.readline().rstrip("\n")
    script.append(line)
    answers.append(answer)
    return json.loads(answer)


def state():
    return send("state")


def drag(a, b):
    send("pointer", cell=a, down=True)
    send("frames", n=2)
    send("pointer", cell=b)
    send("frames", n=3)
    send("pointer", cell=b, down=False)
    send("frames", n=2)


def knights(s):
    return [k for k in s["knights"] if k["cell"] is not None]


def free_cells(s):
    return [c["index"] for c in s["cells"] if c["type"] == "ACTIVE" and c["item"] == "NONE"]


def tap_piles(s):
    for p in s["pickups"]:
        send("tap", world=p["position"])
        send("frames", n=2)


level = json.load(open(os.path.join(root, "assets", "levels", "level1.json")))
neighbours = {c["index"]: c["neighbours"] for c in level["cells"]}


def send_help(s):
    """Drags one idle knight next to a target (mills included) that nobody works on."""
    busy = {t["cell"] for t in s["targets"] if t["workers"] > 0 and t["cell"] is not None}
    cells = {c["index"]: c for c in s["cells"]}
    for t in s["targets"]:
        cell = t["cell"]
        if cell is None or cell in busy or t["state"] in ("DIE", "MINED"):
            continue
        for n in neighbours[cell]:
            c = cells.get(n)
            if not c or c["type"] != "ACTIVE" or c["item"] != "NONE":
                continue
            for k in s["knights"]:
                if k["state"] == "IDLE" and k["cell"] is not None:
                    drag(k["cell"], n)
                    return


def play_a_while(rounds, seconds):
    for _ in range(rounds):
        s = state()
        tap_piles(s)
        send_help(s)
        send("run", seconds=seconds)


# a first start on a fresh device, through the boot scene
send("clock", set="2026-12-22T10:00:00", utc_offset_minutes=60)
send("prefs")
send("prefs", set={"key": "m_Coins", "int": 3000})
send("launch")
send("run", seconds=3.0)
s = state()
send("click", button="HintOkBTN")
send("frames", n=2)

# buy knights while the wallet allows, and look at the answers of a click without money too
for _ in range(6):
    send("click", button="ZereriBuyBTN")
    send("frames", n=1)
send("run", seconds=4.0)
s = state()
send("events")

# merge two knights of one power by drag
ks = knights(state())
same = None
for i in range(len(ks)):
    for j in range(i + 1, len(ks)):
        if ks[i]["power"] == ks[j]["power"]:
            same = (ks[i]["cell"], ks[j]["cell"])
            break
    if same:
        break
if same:
    drag(*same)
    send("frames", n=5)
s = state()

# swap two knights of different powers, move one onto a free cell
ks = knights(s)
diff = [(a, b) for a in ks for b in ks if a["power"] != b["power"]]
if diff:
    drag(diff[0][0]["cell"], diff[0][1]["cell"])
    send("frames", n=5)
s = state()
ks, free = knights(s), free_cells(s)
if ks and free:
    drag(ks[0]["cell"], free[-1])
    send("frames", n=5)
# a drop outside the board puts the knight back
ks = knights(state())
if ks:
    send("pointer", cell=ks[0]["cell"], down=True)
    send("frames", n=2)
    send("pointer", screen=[5, 5])
    send("frames", n=2)
    send("pointer", screen=[5, 5], down=False)
    send("frames", n=3)

# the knights work; piles are tapped as they fall
play_a_while(12, 5.0)
send("events")

# mills: activate, collect, upgrade, automate
for k in range(2):
    send("click", button=f"Mill{k}/ActivateBTN")
    send("frames", n=2)
play_a_while(6, 5.0)
send("prefs", set={"key": "m_Coins", "int": 20000})
send("frames", n=2)
for k in range(2):
    send("click", button=f"Mill{k}/CoinsBTN")
    send("frames", n=2)
    send("click", button=f"Mill{k}/UpdateCoinBTN")
    send("frames", n=2)
    send("click", button=f"Mill{k}/AutomationBTN")
    send("frames", n=2)
    send("click", button="AutomateBTN")
    send("frames", n=2)
    send("click", button="CloseBTN")
    send("frames", n=2)
# home and knight upgrades
for _ in range(3):
    send("click", button="HomeUpgradeBTN")
    send("frames", n=2)
for _ in range(4):
    send("click", button="ZereriBuyBTN")
    send("frames", n=1)
play_a_while(8, 5.0)
state()

# background and back, the back key, the settings switches
send("pause")
send("clock", advance=120)
send("resume")
send("frames", n=3)
send("click", button="SettingsBTN")
send("frames", n=2)
for name in ("Music", "Sound", "Vibrate", "Sound"):
    send("click", button=name)
    send("frames", n=1)
send("click", button="CloseBTN")
send("frames", n=2)
state()

# offline progress: the back key quits, the clock moves on, launch again
send("back")
send("frames", n=3)
send("prefs")
send("clock", advance=3 * 3600 + 17)
send("launch", scene=1)
send("frames", n=3)
state()
send("click", button="AwayOkBTN")
send("frames", n=2)
play_a_while(4, 5.0)
send("events")

# a second absence across midnight and a new offset
send("quit")
send("clock", advance=14 * 3600, utc_offset_minutes=-300)
send("launch")
send("run", seconds=3.0)
state()
send("click", button="AwayOkBTN")
send("frames", n=2)

# reload the scene, then reset the level: asked first, cancelled, then confirmed
send("click", button="SettingsBTN")
send("run", seconds=1.0)
send("click", button="ReloadBTN")
send("run", seconds=2.0)
state()
send("click", button="SettingsBTN")
send("frames", n=2)
send("click", button="ResetBTN")
send("run", seconds=1.0)
send("click", button="ResetCancelBTN")
send("run", seconds=1.0)
send("click", button="SettingsBTN")
send("run", seconds=1.0)
send("click", button="ResetBTN")
send("run", seconds=1.0)
send("click", button="ResetConfirmBTN")
send("run", seconds=2.0)
state()
send("prefs")
send("prefs", key="m_Coins")
send("prefs", delete="m_Gems")
send("events")

# a few refusals: they change nothing
send("frames", n=-1)
send("click", button="NoSuchBTN")
send("nonsense")
send("pointer", cell=999)
play_a_while(3, 5.0)
send("quit")
send("prefs")

proc.stdin.close()
proc.wait()
with open(os.path.join(out_dir, "drive-script.jsonl"), "w") as f:
    f.write("\n".join(script) + "\n")
with open(os.path.join(out_dir, "drive-answers.jsonl"), "w") as f:
    f.write("\n".join(answers) + "\n")
print(f"{len(script)} commands recorded", file=sys.stderr)
