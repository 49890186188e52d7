#!/usr/bin/env python3
"""Damaged-input sweep of the legacy case mode (run by hand, not by CI).

Runs the program on the small legacy case of tests/fixtures/legacy ("pair", once as it is and once
with the station wind on) after damaging one of its files: a line dropped, doubled, cut or swapped
with the next, one value replaced by a huge, negative, non-finite, empty, slashed or non-numeric
item, or the file cut short. Every run is classified:

  refused   exit 1 after a message of the program (a check of the input, or the divergence
            report of a run driven by an absurd value)
  unchanged exit 0 with the Tecplot results of the undamaged case (the damage hit a comment,
            a separator or a value the case does not use)
  accepted  exit 0 with other results: listed for review with the damaged line (a changed value
            may still be valid)
  nonfinite exit 0 with NaN, Inf or asterisks in the results
  crash     any other exit status or a signal
  sanitizer an AddressSanitizer or UndefinedBehaviorSanitizer report
  hang      no end within the time limit

Usage: scripts/legacy_damage_sweep.py <zan binary, best an -DZAN_SANITIZE=ON build> [runs] [seed]
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "legacy")
EXTS = ["geo", "bnd", "flp", "riv", "wse"]
WIND = ("1.2 0.0025\n2 4\n100.0 150.0\n100.0 -50.0\nstation north\n1 2\n0.0 4.0 0.0\n"
        "7200.0 4.0 0.0\nstation south\n2 2\n0.0 0.0 4.0\n7200.0 0.0 8.0\n")
ITEMS = ["2147483647", "-2147483648", "-1", "0", "1e30", "-1e30", "nan", "inf", "", "/", "abc",
         "1.5", "99999999", "3e38", "1e-30", "5", "-5", "-100"]
TIME_LIMIT = 60


def base_case(with_wind):
    files = {}
    for ext in EXTS:
        with open(os.path.join(FIXTURES, "pair." + ext)) as f:
            files[ext] = f.read()
    if with_wind:
        lines = files["flp"].split("\n")
        lines[14] = "1              !mwindefct, Include wind effects"
        files["flp"] = "\n".join(lines)
        files["win"] = WIND
    return files


def damage(text, rng):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    kind = rng.choice(["drop", "double", "swap", "cut", "item", "item", "item", "item", "join"])
    i = rng.randrange(len(lines))
    was = lines[i]
    if kind == "drop":
        del lines[i]
    elif kind == "double":
        lines.insert(i, lines[i])
    elif kind == "swap" and i + 1 < len(lines):
        lines[i], lines[i + 1] = lines[i + 1], lines[i]
    elif kind == "cut":
        lines = lines[:i]
    elif kind == "join" and i + 1 < len(lines):
        lines[i] = lines[i] + " " + lines.pop(i + 1)
    else:
        kind = "item"
        words = lines[i].replace(",", " ").split()
        if words:
            w = rng.randrange(min(len(words), 6))
            item = rng.choice(ITEMS)
            words[w] = item if item else ","
            lines[i] = " ".join(words).replace(" , ", ",,")
        else:
            lines[i] = rng.choice(ITEMS)
    now = lines[i] if i < len(lines) else ""
    return kind, i + 1, "\n".join(lines) + "\n", "%r -> %r" % (was.strip(), now.strip())


def run_case(zan, files, typed, folder):
    os.makedirs(os.path.join(folder, "INPUT"))
    os.makedirs(os.path.join(folder, "RESULT"))
    for ext, text in files.items():
        with open(os.path.join(folder, "INPUT", "pair." + ext), "w") as f:
            f.write(text)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1")
    try:
        p = subprocess.run([zan, "INPUT/pair.flp"], input=typed, cwd=folder, env=env,
                           capture_output=True, text=True, timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        return "hang", ""
    out = p.stdout + p.stderr
    dat = os.path.join(folder, "RESULT", "pair.dat")
    result = open(dat).read() if os.path.exists(dat) else ""
    if "Sanitizer" in out or "runtime error" in out:
        return "sanitizer", out
    if p.returncode == 1:
        return "refused", out
    if p.returncode == 0:
        if re.search(r"(?<![A-Za-z])[-+]?(nan|inf)(?![A-Za-z])|\*", result, re.IGNORECASE):
            return "nonfinite", result
        return "exit0", result
    return "crash", out + "\nexit status %d" % p.returncode


def main():
    zan = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 35)
    work = tempfile.mkdtemp(prefix="legacy_sweep_")
    counts = {}
    reviews = []
    bases = {}
    for with_wind in (False, True):
        kind, text = run_case(zan, base_case(with_wind), "pair\n", os.path.join(work, "base%d" % with_wind))
        assert kind == "exit0", text
        bases[with_wind] = text
    for n in range(runs):
        with_wind = n % 2 == 1
        files = base_case(with_wind)
        ext = rng.choice(EXTS + (["win"] if with_wind else []))
        kind, line, files[ext], change = damage(files[ext], rng)
        folder = os.path.join(work, "run%03d" % n)
        outcome, text = run_case(zan, files, "pair\n", folder)
        if outcome == "exit0":
            outcome = "unchanged" if text == bases[with_wind] else "accepted"
        counts[outcome] = counts.get(outcome, 0) + 1
        if outcome not in ("refused", "unchanged"):
            reviews.append((n, outcome, ext, kind, line, change, text[-600:]))
        else:
            shutil.rmtree(folder)
    print("runs %d: " % runs + ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    for n, outcome, ext, kind, line, change, text in reviews:
        print("\n--- run %d: %s after %s at line %d of the .%s (%s): %s" % (
            n, outcome, kind, line, ext, os.path.join(work, "run%03d" % n), change))
        if outcome not in ("accepted", "nonfinite"):
            print(text)
    bad = sum(counts.get(k, 0) for k in ("crash", "sanitizer", "hang", "nonfinite"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
