#!/usr/bin/env python3
"""Counts where two shot scans (haybop_shotscan's lines) differ.

Usage: compare_shots.py A B SHOTS   (files named A and B in the current folder;
the frames of a shot whose course differs are fetched with the shell's
`frames NAME SHOT`, exported by measure_shots.sh)
"""
import subprocess
import sys


def outcome(fields):
    x, y, hit = int(fields[6]), int(fields[7]), fields[8]
    if hit == "1":
        return "barn"
    return "landed" if 0 <= x <= 639 and y <= 349 else "off"


def frames(name, shot):
    text = subprocess.run(["bash", "-c", f"frames {name} {shot}"], check=True,
                          capture_output=True, text=True).stdout
    return [line.split()[1:] for line in text.splitlines()]


def main():
    a_name, b_name, shots = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(a_name) as a_file, open(b_name) as b_file:
        a_lines, b_lines = a_file.read().splitlines(), b_file.read().splitlines()
    if len(a_lines) != shots or len(b_lines) != shots:
        sys.exit(f"{a_name}: {len(a_lines)} shots, {b_name}: {len(b_lines)}; {shots} asked for")
    counts = dict.fromkeys(["typed values", "outcomes", "final positions", "courses",
                            "tones", "pages", "frames", "sines or cosines"], 0)
    total_frames = 0
    for a_line, b_line in zip(a_lines, b_lines):
        a, b = a_line.split(), b_line.split()
        total_frames += int(a[9])
        if a[4:6] != b[4:6]:
            counts["typed values"] += 1
        if outcome(a) != outcome(b):
            counts["outcomes"] += 1
        if a[6:8] != b[6:8]:
            counts["final positions"] += 1
        if a[9:11] != b[9:11]:
            counts["courses"] += 1
            fa, fb = frames(a_name, a[0]), frames(b_name, b[0])
            longer = max(len(fa), len(fb))
            counts["frames"] += sum(1 for i in range(longer)
                                    if i >= len(fa) or i >= len(fb) or fa[i] != fb[i])
        if a[11] != b[11]:
            counts["tones"] += 1
        if a[12] != b[12]:
            counts["pages"] += 1
        if a[13:15] != b[13:15]:
            counts["sines or cosines"] += 1
    print(f"{a_name} against {b_name}: {shots} shots, {total_frames} frames; differing: "
          + ", ".join(f"{what} {n}" for what, n in counts.items()))


main()
