#!/usr/bin/env python3
"""Writes a COLS x ROWS Cellkeep level with the reference peer's board layout.

The layout the peer uses (and the board its own generator writes): an LCG from SEED (default
12345), s = (s * 1664525 + 1013904223) mod 2^32, draw = s >> 16, two draws per cell in row-major
order; draw1 % 16 picks 0-3 knight (power 1 + draw2 % 5), 4-5 egg, 6 crystal (power 1 + draw2 % 3),
else a free cell. Cells stand at (2c, 0, 2r) with neighbours -x, +x, -z, +z. The gate cell is the
first free cell with both index neighbours, so no dragon stands on the board.

usage: peer_level.py COLS ROWS OUT.json [SEED]
prints: cells knights eggs crystals
"""
import json
import sys


def main():
    cols, rows, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    s = (int(sys.argv[4]) if len(sys.argv) > 4 else 12345) & 0xFFFFFFFF
    n = cols * rows
    cells, kinds = [], []
    for i in range(n):
        s = (s * 1664525 + 1013904223) & 0xFFFFFFFF
        roll = (s >> 16) % 16
        s = (s * 1664525 + 1013904223) & 0xFFFFFFFF
        draw = s >> 16
        if roll < 4:
            rec, kind = {"GridType": "OCCUPIED", "GridItem": "PLAYER", "HeroPower": 1 + draw % 5}, "K"
        elif roll < 6:
            rec, kind = {"GridType": "OCCUPIED", "GridItem": "ENEMY", "EnemyPower": 1 + draw % 3}, "E"
        elif roll == 6:
            rec, kind = {"GridType": "OCCUPIED", "GridItem": "CRYSTEL", "EnemyPower": 1 + draw % 3}, "C"
        else:
            rec, kind = {"GridType": "ACTIVE", "GridItem": "NONE"}, "."
        c, r = i % cols, i // cols
        nb = [j for ok, j in ((c > 0, i - 1), (c < cols - 1, i + 1), (r > 0, i - cols), (r < rows - 1, i + cols)) if ok]
        cells.append({"index": i, "position": [2.0 * c, 0.0, 2.0 * r], "neighbours": nb, "record": rec})
        kinds.append(kind)
    gate = next(i for i in range(1, n - 1) if kinds[i] == ".")
    level = {"level": 1, "environment": "GRASSLAND1", "maxKnights": max(12, n),
             "knightCost": 100, "homeUpgradeCost": 200, "gateCell": gate,
             "spawnPoint": [-2.0, 0.0, -2.0], "cells": cells,
             "home": {"position": [-4.0, 0.0, -2.0], "indicatorAnchor": [-4.0, 2.0, -2.0]}}
    with open(path, "w") as f:
        json.dump(level, f, separators=(",", ":"))
    print(n, kinds.count("K"), kinds.count("E"), kinds.count("C"))


if __name__ == "__main__":
    main()
