#!/usr/bin/env python3
"""Damaged-input sweep of the card mode, alone and coupled (run by hand, not by CI).

    scripts/card_input_sweep.py <zan binary> <make_example binary> [--jobs 3] [--every N]
                                [--variants flow,coupled,telescoping] [--report sweep.txt]
                                [--keep DIR]

Builds three cases from examples/coupled_beach (its grid and parameter files written by
make_example, then stored without filters and contiguously, so that each value lies at a known
byte of the file):

    flow         the flow model alone (the card file without the cross-shore strings)
    coupled      the flow and wave models every 15 minutes (beach.sim beach.zancards 0.25)
    telescoping  the coupled case on a telescoping grid file: the beach's cells with one cell
                 split into four

and runs the model once per damaged copy of one input file. Text files (card, simulation,
telescoping and wave files) are emptied, removed, cut at a dozen places, have one number replaced
by a bad value, a line deleted or doubled, a byte-order mark or carriage returns added; each card
line is also deleted, doubled and given a bad first value. HDF5 files are emptied, removed, cut,
have a byte of their metadata overwritten, and have the first or the last value of each of their
numeric datasets replaced by a bad value. Each run is judged:

    ok-same      exit 0, outputs whole, finite and the same as the undamaged case's
    ok-changed   exit 0, outputs whole and finite but different (listed for review: a changed
                 value may still be valid)
    ok-stop      exit 1 with a message (an ERROR line, or the model's own last line)
    BAD-output   exit 0 with NaN, Inf or asterisks in an output, or a text output cut mid-line
    BAD-lost     an input file changed by the run
    BAD-silent   exit 1 without any console line
    BAD-crash    a signal, a sanitizer report, another exit status, or a hang (TIME_LIMIT)

Build the model with -DZAN_SANITIZE=ON for the sanitizer checks.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The text damages, the digest and the report are those of the wave sweep.
from wave_input_sweep import damaged_copies, digest, write_report  # noqa: E402

EXAMPLE = os.path.join(HERE, "..", "examples", "coupled_beach")
TIME_LIMIT = 300
COMMANDS = {
    "flow": ["beach.zancards"],
    "coupled": ["beach.sim", "beach.zancards", "0.25"],
    "telescoping": ["beach.sim", "beach.zancards", "0.25"],
}
# Files the coupled runs rewrite: the wave model's current and water-level inputs.
REWRITTEN = {"flow": set(), "coupled": {"current.in", "eta.in"},
             "telescoping": {"current.in", "eta.in"}}
FLOAT_VALUES = [float("nan"), float("inf"), -float("inf"), 1e30, -1e30, 3e38, -1.0, 0.0, -999.0]
INT_VALUES = [2147483647, -2147483648, -1, 0, 99999999]
CARD_VALUES = ["-1", "0", "1e30", "NaN", "abc", "2147483647"]
NON_FINITE = re.compile(rb"(?<![A-Za-z])[-+]?(nan|inf)(?![A-Za-z])|\*", re.IGNORECASE)
NI, NJ, DX, DY = 72, 20, 5.0, 10.0
SPLIT = 7 * NI + 40  # the cell split into four in the telescoping grid: column 40, row 8


def h5dump(*args):
    return subprocess.run(["h5dump", *args], capture_output=True, text=True, check=True).stdout


def numeric_datasets(path):
    """(dataset path, format letter, byte offset, value count) of every contiguous numeric
    dataset of an HDF5 file without filters."""
    listing = subprocess.run(["h5ls", "-r", path], capture_output=True, text=True,
                             check=True).stdout
    found = []
    for line in listing.splitlines():
        m = re.match(r"(\S+)\s+Dataset\b", line)
        if not m:
            continue
        name = m.group(1)
        head = h5dump("-p", "-H", "-d", name, path)
        kind = re.search(r"DATATYPE\s+H5T_(IEEE_F32LE|IEEE_F64LE|STD_I32LE|STD_I64LE)", head)
        where = re.search(r"CONTIGUOUS\s+SIZE (\d+)\s+OFFSET (\d+)", head)
        if not kind or not where:
            continue
        letter, size = {"IEEE_F32LE": ("f", 4), "IEEE_F64LE": ("d", 8),
                        "STD_I32LE": ("i", 4), "STD_I64LE": ("q", 8)}[kind.group(1)]
        found.append((name, letter, int(where.group(2)), int(where.group(1)) // size))
    return found


def depths(grid_file):
    text = h5dump("-y", "-w0", "-d", "/Grid/Datasets/Depth/Values", grid_file)
    body = text.split("DATA {", 1)[1].split("}", 1)[0]
    return [float(v) for v in body.replace(",", " ").split()]


def telescoping_text(depth):
    """The beach's cells as a telescoping grid file, record k the grid-file cell k (column-first
    numbering), with cell SPLIT divided into four: its south-west quarter keeps its record and
    the other three are added at the end."""
    def cid(i, j):
        return (j - 1) * NI + i if 1 <= i <= NI and 1 <= j <= NJ else 0

    rec = {}
    for j in range(1, NJ + 1):
        for i in range(1, NI + 1):
            k = cid(i, j)
            rec[k] = [(i - 0.5) * DX, (j - 0.5) * DY, DX, DY,
                      [cid(i, j + 1), 0], [cid(i + 1, j), 0], [cid(i, j - 1), 0],
                      [cid(i - 1, j), 0], depth[k - 1]]
    c = SPLIT
    x, y, d = rec[c][0], rec[c][1], rec[c][8]
    n, e, s, w = c + NI, c + 1, c - NI, c - 1
    sw, se, nw, ne = c, NI * NJ + 1, NI * NJ + 2, NI * NJ + 3
    q = [DX / 2, DY / 2]
    rec[sw] = [x - DX / 4, y - DY / 4, *q, [nw, 0], [se, 0], [s, 0], [w, 0], d]
    rec[se] = [x + DX / 4, y - DY / 4, *q, [ne, 0], [e, 0], [s, 0], [sw, 0], d]
    rec[nw] = [x - DX / 4, y + DY / 4, *q, [n, 0], [ne, 0], [sw, 0], [w, 0], d]
    rec[ne] = [x + DX / 4, y + DY / 4, *q, [n, 0], [e, 0], [se, 0], [nw, 0], d]
    rec[n][6] = [nw, ne]
    rec[s][4] = [sw, se]
    rec[e][7] = [se, ne]
    rec[w][5] = [sw, nw]
    lines = ["plane beach, one cell split into four", f"0.0 0.0 0.0 {len(rec)}"]
    for k in sorted(rec):
        r = rec[k]
        faces = " ".join(f"{a} {b}" for a, b in r[4:8])
        lines.append(f"{k} {r[0]:.2f} {r[1]:.2f} {r[2]:.2f} {r[3]:.2f} {faces} {r[8]:.4f}")
    return "\n".join(lines) + "\n"


def base_case(dest, variant, make_example):
    os.makedirs(dest)
    for name in os.listdir(EXAMPLE):
        shutil.copy(os.path.join(EXAMPLE, name), dest)
    subprocess.run([make_example, dest, "coupled_beach"], check=True, capture_output=True)
    for name in ("beach_grid.h5", "beach_params.h5"):
        path = os.path.join(dest, name)
        subprocess.run(["h5repack", "-f", "NONE", "-l", "CONTI", path, path + ".tmp"],
                       check=True)
        os.replace(path + ".tmp", path)
    cards_path = os.path.join(dest, "beach.zancards")
    cards = open(cards_path).read().split("\n")
    if variant == "flow":
        for name in ("beach.sim", "options.std", "dep.in", "current.in", "eta.in", "spec.in"):
            os.remove(os.path.join(dest, name))
        cards = [c for c in cards if not c.startswith(("CROSS-SHORE", "WAVE_OUT", "OUTPUT_WAVE"))]
    if variant == "telescoping":
        with open(os.path.join(dest, "beach.tel"), "w") as f:
            f.write(telescoping_text(depths(os.path.join(dest, "beach_grid.h5"))))
        keep = ("GRID_FILE", "BATHYMETRY", "GRID_CELL_TYPES", "MANNINGS", "GRID_ANGLE",
                "GRID_ORIGIN")
        cards = [c for c in cards if not c.startswith(keep)]
        cards.insert(1, "TELESCOPING                   beach.tel")
        os.remove(os.path.join(dest, "beach_grid.h5"))
    with open(cards_path, "w") as f:
        f.write("\n".join(cards))


def card_damages(text):
    """Each card line deleted, doubled and given a bad first value."""
    lines = text.split(b"\n")
    for k, line in enumerate(lines):
        words = line.split()
        if not words or line.startswith(b"!"):
            continue
        yield f"card line {k + 1} deleted", b"\n".join(lines[:k] + lines[k + 1:])
        yield f"card line {k + 1} doubled", b"\n".join(lines[:k + 1] + lines[k:])
        if len(words) > 1:
            for bad in CARD_VALUES:
                spoilt = b" ".join([words[0], bad.encode()] + words[2:])
                yield (f"card line {k + 1} first value -> {bad}",
                       b"\n".join(lines[:k] + [spoilt] + lines[k + 1:]))


def h5_damages(path):
    data = open(path, "rb").read()
    n = len(data)
    yield "empty", b""
    yield "removed", None
    for k in range(1, 13):
        cut = n * k // 13
        yield f"cut at byte {cut}", data[:cut]
    for at in (0, 8, 100, 200, 400, 800, 1200, 1600):  # the superblock and the first headers
        if at < n:
            yield f"byte {at} overwritten", data[:at] + bytes([data[at] ^ 0x5A]) + data[at + 1:]
    for name, letter, offset, count in numeric_datasets(path):
        size = struct.calcsize(letter)
        for index in sorted({0, count - 1}):
            values = FLOAT_VALUES if letter in "fd" else INT_VALUES
            for bad in values:
                at = offset + index * size
                yield (f"{name}[{index}] -> {bad}",
                       data[:at] + struct.pack("<" + letter, bad) + data[at + size:])


def outputs_of(work, inputs, variant):
    return sorted(n for n in os.listdir(work)
                  if (n not in inputs or n in REWRITTEN[variant])
                  and n not in ("ZAN_DIAG.TXT", "console.txt") and os.path.isfile(
                      os.path.join(work, n)))


def same_file(a, b):
    if a.endswith(".h5"):
        return subprocess.run(["h5diff", a, b], capture_output=True).returncode == 0
    return open(a, "rb").read() == open(b, "rb").read()


def judge(zan, variant, case_dir, base_dir, work, name, data):
    shutil.copytree(case_dir, work)
    target = os.path.join(work, name)
    if data is None:
        os.remove(target)
    else:
        with open(target, "wb") as f:
            f.write(data)
    inputs = {n: digest(os.path.join(work, n)) for n in os.listdir(work)}
    env = dict(os.environ, ASAN_OPTIONS="exitcode=99:detect_leaks=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=98")
    try:
        p = subprocess.run([zan, *COMMANDS[variant]], cwd=work, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=TIME_LIMIT, env=env)
    except subprocess.TimeoutExpired:
        return "BAD-crash", "hang"
    out = p.stdout.decode(errors="replace")
    err = p.stderr.decode(errors="replace")
    with open(os.path.join(work, "console.txt"), "w") as f:
        f.write(out + err)
    lost = [n for n, h in inputs.items()
            if n not in REWRITTEN[variant] and (not os.path.exists(os.path.join(work, n))
                                                or digest(os.path.join(work, n)) != h)]
    if lost:
        return "BAD-lost", ", ".join(lost)
    if p.returncode < 0 or "Sanitizer" in err or "runtime error" in err:
        return "BAD-crash", f"status {p.returncode}: " + (err.strip().splitlines() or [""])[0]
    if p.returncode == 1:
        lines = [l.strip() for l in out.splitlines() if l.strip()]
        errors = [l for l in lines if "ERROR" in l]
        if errors:
            return "ok-stop", errors[0]
        return ("ok-stop", lines[-1]) if lines else ("BAD-silent", "")
    if p.returncode != 0:
        return "BAD-crash", f"status {p.returncode}"
    made = outputs_of(work, inputs, variant)
    for o in made:
        path = os.path.join(work, o)
        if o.endswith(".h5"):
            body = subprocess.run(["h5dump", path], capture_output=True).stdout
            if NON_FINITE.search(body.replace(b"H5T_", b"")):
                return "BAD-output", o
            continue
        body = open(path, "rb").read()
        if NON_FINITE.search(body):
            return "BAD-output", o
        if body and not body.endswith(b"\n"):
            return "BAD-output", o + " cut mid-line"
    if base_dir is None:
        return "ok-same", ""
    base = outputs_of(base_dir, set(os.listdir(case_dir)), variant)
    differ = [o for o in sorted(set(made) | set(base))
              if o not in made or o not in base
              or not same_file(os.path.join(work, o), os.path.join(base_dir, o))]
    warnings = [l.strip() for l in out.splitlines() if "WARNING" in l]
    if differ:
        return "ok-changed", ", ".join(differ) + (" | " + warnings[0] if warnings else "")
    return "ok-same", ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zan")
    ap.add_argument("make_example")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--every", type=int, default=1, help="run every Nth damaged copy only")
    ap.add_argument("--variants", default="flow,coupled,telescoping")
    ap.add_argument("--report", default="card_input_sweep.txt")
    ap.add_argument("--keep", help="directory for the cases (default: a temporary one)")
    a = ap.parse_args()
    zan = os.path.abspath(a.zan)
    root = a.keep or tempfile.mkdtemp(prefix="zan_card_sweep_")
    runs = []
    bases = {}
    for variant in a.variants.split(","):
        case_dir = os.path.join(root, variant)
        base_case(case_dir, variant, os.path.abspath(a.make_example))
        base_dir = os.path.join(root, variant + "_base")
        check = judge(zan, variant, case_dir, None, base_dir, "beach.zancards",
                      open(os.path.join(case_dir, "beach.zancards"), "rb").read())
        print(f"base {variant}: {check}", flush=True)
        if check[0] != "ok-same":  # damaged copies of a failing case would prove nothing
            sys.exit(f"the undamaged {variant} case does not run: {check}")
        bases[variant] = base_dir
        if variant == "flow":
            names = ["beach.zancards", "beach_grid.h5", "beach_params.h5"]
        elif variant == "coupled":
            names = ["beach.sim", "beach.zancards", "beach_grid.h5", "beach_params.h5",
                     "options.std", "dep.in", "current.in", "eta.in", "spec.in"]
        else:
            names = ["beach.tel"]
        for name in names:
            path = os.path.join(case_dir, name)
            if name.endswith(".h5"):
                copies = h5_damages(path)
            else:
                text = open(path, "rb").read()
                copies = list(damaged_copies(text))
                if name.endswith(".zancards"):
                    copies += list(card_damages(text))
            for label, data in copies:
                runs.append((variant, case_dir, name, label, data))
    runs = runs[::a.every]
    results = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {}
        for k, (variant, case_dir, name, label, data) in enumerate(runs):
            work = os.path.join(root, f"run{k:05d}")
            futures[pool.submit(judge, zan, variant, case_dir, bases[variant], work, name,
                                data)] = (k, variant, name, label, work)
        for fut in concurrent.futures.as_completed(futures):
            k, variant, name, label, work = futures[fut]
            verdict, detail = fut.result()
            results.append((k, variant, name, label, verdict, detail))
            if not verdict.startswith("BAD") and not a.keep:
                shutil.rmtree(work, ignore_errors=True)
    return write_report(a.report, zan, results, root, a.keep, (11, 16))


if __name__ == "__main__":
    sys.exit(main())
