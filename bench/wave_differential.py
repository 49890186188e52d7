#!/usr/bin/env python3
"""Differential check of two zan binaries on small wave-only cases (run by hand, not by CI).

    bench/wave_differential.py <zan A> <zan B> [--jobs 3] [--only NAME,...] [--keep DIR]
                               [--list]

Writes about fifty small wave-only cases (every column solver, the nonlinear term, wind and the
wind-only start, the fast mode, currents including an opposing jet that blocks directions, forward
and backward reflection, islands and breakwaters that cut a column into strips, blocked cells,
structures, multi-point boundaries, merged deep steps, variable and odd grids, every breaking
formula, every irs and ibk option, and two runs that stop on bad input), runs both binaries on each
in separate temporary folders and compares every file left in the folder byte for byte, the console
and the exit status (lines that report a clock or processor time aside). Prints one line per case,
"same" or what differs, and exits 1 when any case differs.

A change meant to leave every result alone (a reorganisation of the solver) must give "same" on
every case; a change of the physics shows here which kinds of case it reaches.
"""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

CLOCK = re.compile(r"(?i)(elapsed|cpu|processor|clock|wall)[ -_]*time")
NF_FREQS = [0.06, 0.07, 0.08, 0.09, 0.10, 0.11, 0.12, 0.14]
ND = 35  # 5-degree bins, -85 to 85 degrees


# ---------------------------------------------------------------------------------------------
# Inputs


def spectrum_densities(hs, tp, dir_deg, spread, freqs=NF_FREQS, nd=ND):
    """nf x nd densities (m2/Hz/rad) of height hs: a Gaussian peak at 1/tp and cos^spread about
    dir_deg; spread 0 puts everything into the one bin nearest dir_deg."""
    if hs <= 0:
        return [[0.0] * nd for _ in freqs]
    fp = 1.0 / tp
    dth = math.pi / (nd + 1)
    angles = [(k + 1) * 180.0 / (nd + 1) - 90.0 for k in range(nd)]
    if spread == 0:
        near = min(range(nd), key=lambda k: abs(angles[k] - dir_deg))
        dshape = [1.0 if k == near else 0.0 for k in range(nd)]
    else:
        dshape = [max(0.0, math.cos(math.radians(a - dir_deg))) ** spread for a in angles]
    fshape = [math.exp(-0.5 * ((f - fp) / (0.12 * fp)) ** 2) for f in freqs]
    widths = frequency_widths(freqs)
    total = sum(fs * w for fs, w in zip(fshape, widths)) * sum(dshape) * dth
    scale = (hs / 4.0) ** 2 / total
    return [[scale * fs * d for d in dshape] for fs in fshape]


def frequency_widths(freqs):
    n = len(freqs)
    w = []
    for k in range(n):
        lo = freqs[k] - (freqs[k] - freqs[k - 1]) / 2 if k > 0 else freqs[0] - (freqs[1] - freqs[0]) / 2
        hi = freqs[k] + (freqs[k + 1] - freqs[k]) / 2 if k < n - 1 else freqs[k] + (freqs[k] - freqs[k - 1]) / 2
        w.append(hi - lo)
    return w


def format_block(values, per_line=7):
    out = []
    for k in range(0, len(values), per_line):
        out.append(" ".join(f"{v:.5e}" for v in values[k:k + per_line]))
    return "\n".join(out) + "\n"


def field_text(ni, nj, value_of, fmt="{:.3f}"):
    """nj rows of ni values, top row first; value_of(i, j) with i, j from 1."""
    lines = []
    for j in range(nj, 0, -1):
        lines.append(" ".join(fmt.format(value_of(i, j)) for i in range(1, ni + 1)))
    return "\n".join(lines) + "\n"


class Case:
    def __init__(self, name, ni=30, nj=15, dx=10.0, depth=None, **kw):
        self.name = name
        self.ni, self.nj, self.dx = ni, nj, dx
        self.depth = depth or (lambda i, j: 8.0)
        self.dy = kw.pop("dy", None)            # 999 with widths: variable cells
        self.widths = kw.pop("widths", None)    # (dx list, dy list) for dy 999
        self.opts = dict(iprp=1, icur=0, ibk=0, irs=0, ibnd=0, iwet=0, ibf=0, iark=0, iarkr=0,
                         akap=1.0, bf=0.0, ark=0.5, arkr=0.3, iwvbk=0, nonln=0, igrav=0,
                         isolv=0, ixmdf=0, iproc=1)
        self.opts.update(kw.pop("opts", {}))
        self.stations = kw.pop("stations", [(ni // 2, nj // 2), (ni - 2, 2)])
        self.nests = kw.pop("nests", [(ni // 2, nj - 1)])
        # records: (hs, tp, dir, spread, wind speed, wind dir, tide)
        self.records = kw.pop("records", [(1.0, 8.0, 0.0, 10, 0.0, 0.0, 0.0)])
        self.current = kw.pop("current", None)  # (u, v) = current(i, j)
        self.extra = kw.pop("extra", {})        # file name -> text
        self.points = kw.pop("points", None)    # multi-point: list of (y, height factor)
        self.sim_extra = kw.pop("sim_extra", [])
        self.edit = kw.pop("edit", None)        # edit(files) last: damage an input
        assert not kw, kw

    def files(self):
        ni, nj = self.ni, self.nj
        o = self.opts
        f = {}
        sim = ["ZAN             0.00000        0.00000        0.00000",
               "OPTS  options.std", "DEP   dep.in", "SPEC  spec.in", "WAVE  wavfld",
               "OBSE  spec.out", "NEST  nest.out", "BREAK break", "RADS  radstress"]
        if self.current is not None:
            sim.append("CURR  current.in")
        sim += self.sim_extra
        f["case.sim"] = "\n".join(sim) + "\n"
        order = ["iprp", "icur", "ibk", "irs", "kout", "ibnd", "iwet", "ibf", "iark", "iarkr",
                 "akap", "bf", "ark", "arkr", "iwvbk", "nonln", "igrav", "isolv", "ixmdf",
                 "iproc"]
        o = dict(o, kout=len(self.stations))
        text = " ".join(str(o[k]) for k in order) + "\n"
        text += "".join(f"{i} {j}\n" for i, j in self.stations)
        text += f"{len(self.nests)}\n" + "".join(f"{i} {j}\n" for i, j in self.nests)
        f["options.std"] = text
        head = f"{ni} {nj} {self.dx}" + (f" {self.dy}" if self.dy is not None else "")
        dep = head + "\n" + field_text(ni, nj, self.depth, "{:.3f}")
        if self.widths:
            dep += " ".join(f"{w:.2f}" for w in self.widths[0]) + "\n"
            dep += " ".join(f"{w:.2f}" for w in self.widths[1]) + "\n"
        f["dep.in"] = dep
        f["spec.in"] = self.spectrum_text()
        if self.current is not None:
            text = f"{ni} {nj}\n"
            for k in range(len(self.records)):
                text += f"{k + 1}\n"
                for j in range(nj, 0, -1):
                    text += " ".join("{:.3f} {:.3f}".format(*self.current(i, j))
                                     for i in range(1, ni + 1)) + "\n"
            f["current.in"] = text
        f.update(self.extra)
        if self.edit:
            self.edit(f)
        return f

    def spectrum_text(self):
        nf = len(NF_FREQS)
        freqs = " ".join(f"{x:.3f}" for x in NF_FREQS)
        if self.points is None:
            text = f"{nf} {ND}\n{freqs}\n"
            for k, (hs, tp, d, s, ws, wd, tide) in enumerate(self.records):
                text += f"{k + 1} {ws} {wd} {1.0 / tp:.4f} {tide}\n"
                for row in spectrum_densities(hs, tp, d, s):
                    text += format_block(row)
            return text
        text = f"{nf} {ND} {len(self.points)} 0.0\n{freqs}\n"
        for k, (hs, tp, d, s, ws, wd, tide) in enumerate(self.records):
            for y, factor in self.points:
                text += f"{k + 1} {ws} {wd} {1.0 / tp:.4f} {tide} 0.0 {y} {hs * factor:.3f}\n"
                for row in spectrum_densities(hs * factor, tp, d + 10 * (factor - 1), s):
                    text += format_block(row)
        return text


def beach(i, j, ni, h0=8.0, land=-1.0):
    """A plane beach from h0 at column 1 to land short of the last column."""
    return h0 - (h0 - land) * (i - 1) / (ni - 2)


def barred(i, j, ni):
    x = (i - 1) / (ni - 1)
    return 6.0 - 7.0 * x - 2.0 * math.exp(-((x - 0.45) / 0.06) ** 2)


def cases():
    out = []
    add = out.append
    swell = [(1.0, 8.0, 0.0, 10, 0.0, 0.0, 0.0)]
    oblique = [(1.2, 9.0, 25.0, 6, 0.0, 0.0, 0.0), (0.8, 6.0, -20.0, 12, 0.0, 0.0, 0.3)]
    windsea = [(0.8, 5.0, 20.0, 4, 12.0, 30.0, 0.0), (0.5, 4.0, 0.0, 4, 8.0, -10.0, 0.2)]
    ni = 30

    def slope(i, j):
        return beach(i, j, ni)

    for isolv in (0, 1, 2):
        add(Case(f"flat_isolv{isolv}", opts=dict(isolv=isolv), records=oblique))
        add(Case(f"beach_isolv{isolv}", depth=slope, opts=dict(isolv=isolv, irs=1, ibk=1),
                 records=oblique))
        add(Case(f"nonlinear_isolv{isolv}", depth=slope,
                 opts=dict(isolv=isolv, nonln=1, iprp=2), records=windsea))
    add(Case("wind_beach", depth=slope, opts=dict(iprp=2, irs=1), records=windsea))
    add(Case("wind_turned_grid", depth=slope, opts=dict(iprp=2),
             records=[(0.6, 5.0, 40.0, 4, 14.0, 150.0, 0.0)]))
    add(Case("wind_only_start", opts=dict(iprp=2),
             records=[(0.0, 5.0, 0.0, 4, 15.0, 0.0, 0.0), (0.0, 4.0, 0.0, 4, 10.0, 20.0, 0.0)]))
    add(Case("wind_strong_deep", ni=40, depth=lambda i, j: 25.0, dx=20.0, opts=dict(iprp=2),
             records=[(1.5, 7.0, 0.0, 4, 22.0, 10.0, 0.0)]))
    add(Case("fast_mode", depth=slope, opts=dict(iprp=-1, irs=2), records=oblique))
    add(Case("igrav", depth=slope, opts=dict(iprp=2, igrav=1), records=windsea))
    add(Case("current_along", depth=slope, opts=dict(icur=1),
             current=lambda i, j: (0.4, 0.0), records=oblique))
    add(Case("current_across", depth=lambda i, j: 8.0, opts=dict(icur=1),
             current=lambda i, j: (0.0, 0.8 * min(1.0, i / 15.0)),
             records=[(1.0, 8.0, 30.0, 0, 0.0, 0.0, 0.0)]))
    add(Case("current_jet_blocking", ni=40, depth=lambda i, j: 12.0, opts=dict(icur=1, ibk=1),
             current=lambda i, j: (-3.0 if 11 <= i <= 30 and 4 <= j <= 12 else 0.0, 0.0),
             records=[(1.0, 6.0, 0.0, 8, 0.0, 0.0, 0.0)]))
    add(Case("current_reopened", depth=slope, opts=dict(icur=2),
             current=lambda i, j: (-0.5, 0.2), records=oblique))
    add(Case("current_gauss_seidel", depth=slope, opts=dict(icur=1, isolv=1),
             current=lambda i, j: (0.3 * math.sin(j / 3.0), 0.2), records=oblique))

    def breakwater(i, j):  # a detached breakwater with a gap: strips and diffraction
        if i == 12 and (j <= 5 or j >= 9):
            return -2.0
        return 8.0

    add(Case("breakwater_gap", depth=breakwater, opts=dict(akap=1.0), records=swell))
    add(Case("breakwater_akap4", depth=breakwater, opts=dict(akap=4.0), records=oblique))
    add(Case("breakwater_akap0", depth=breakwater, opts=dict(akap=0.0), records=oblique))
    add(Case("breakwater_forward_refl", depth=breakwater, opts=dict(iark=1, ark=0.8),
             records=[(1.0, 8.0, 20.0, 6, 0.0, 0.0, 0.0)]))
    add(Case("forward_refl_field", depth=breakwater, opts=dict(iark=2),
             sim_extra=["FREF  forward.dat"],
             extra={"forward.dat": "30 15 10.0\n" + field_text(30, 15, lambda i, j: 0.6)},
             records=[(1.0, 8.0, -25.0, 6, 0.0, 0.0, 0.0)]))

    def island(i, j):
        return -1.0 if 10 <= i <= 16 and 6 <= j <= 9 else 7.0

    add(Case("island_strips", depth=island, records=oblique))
    add(Case("island_isolv1", depth=island, opts=dict(isolv=1), records=oblique))

    def quay(i, j):  # land parallel to the waves along the top rows, from column 1
        return -1.0 if j >= 13 else 6.0

    def jetty(i, j):  # land parallel to the waves along the bottom rows, from column 6
        return -1.0 if j <= 3 and i >= 6 else 6.0

    add(Case("quay_from_col1", depth=quay, records=swell))
    add(Case("jetty_from_col6", depth=jetty, opts=dict(akap=0.0), records=oblique))
    add(Case("jetty_reflecting", depth=jetty, opts=dict(iark=1, ark=1.0),
             records=[(1.0, 8.0, -30.0, 0, 0.0, 0.0, 0.0)]))
    add(Case("backward_wall", ni=25, depth=lambda i, j: -1.0 if i >= 22 else 5.0,
             opts=dict(iarkr=1, arkr=1.0), records=swell))
    add(Case("backward_field", depth=slope, opts=dict(iarkr=2, irs=1),
             sim_extra=["BREF  backward.dat"],
             extra={"backward.dat": "30 15 10.0\n" + field_text(30, 15, lambda i, j: 0.4)},
             records=oblique))
    add(Case("both_reflections", depth=breakwater, opts=dict(iark=1, iarkr=1, arkr=0.5),
             records=oblique))
    add(Case("blocked_cells", depth=slope, extra={"block.dat": "3\n10 7\n11 7\n12 8\n"},
             records=oblique))
    add(Case("structures", depth=slope, opts=dict(irs=2),
             extra={"struct.dat": "6\n8 4 1 -2.0\n12 10 3 0.8\n15 6 4 3.0\n16 6 5 3.0\n"
                                  "20 12 6 2.0\n27 8 2 1.0\n"},
             records=oblique))
    pts = [(0.0, 0.8), (70.0, 1.0), (140.0, 1.2)]
    add(Case("multi_point", depth=slope, opts=dict(ibnd=1), points=pts, records=oblique))
    add(Case("multi_point_turned", depth=slope, opts=dict(ibnd=2), points=pts, records=oblique))
    add(Case("deep_merged_steps", ni=50, dx=20.0, depth=lambda i, j: 30.0 - 0.5 * i,
             records=[(1.5, 10.0, 15.0, 8, 0.0, 0.0, 0.0)]))
    add(Case("deep_merged_current", ni=50, dx=20.0, depth=lambda i, j: 30.0 - 0.5 * i,
             opts=dict(icur=1), current=lambda i, j: (-1.0 if 15 <= i <= 30 else 0.0, 0.0),
             records=[(1.5, 10.0, 0.0, 8, 0.0, 0.0, 0.0)]))
    add(Case("deep_merged_wind", ni=50, dx=20.0, depth=lambda i, j: 30.0 - 0.5 * i,
             opts=dict(iprp=2), records=[(1.0, 7.0, 10.0, 6, 10.0, 0.0, 0.0)]))
    dxs = [8.0 + 0.5 * k for k in range(24)]
    dys = [12.0 - 0.3 * k for k in range(13)]
    add(Case("variable_cells", ni=24, nj=13, dx=10.0, dy=999, widths=(dxs, dys),
             depth=lambda i, j: beach(i, j, 24), stations=[(12, 6), (20, 3)], nests=[(10, 10)],
             records=oblique))
    add(Case("odd_grid", ni=23, nj=8, dx=7.0, dy=11.0, depth=lambda i, j: beach(i, j, 23, 5.0),
             stations=[(11, 4)], nests=[(5, 5)], records=oblique))
    add(Case("one_row_narrow", ni=20, nj=3, depth=lambda i, j: beach(i, j, 20),
             stations=[(10, 2)], nests=[(5, 2)], records=swell))
    for k in range(4):
        add(Case(f"barred_iwvbk{k}", ni=40, depth=lambda i, j: barred(i, j, 40),
                 opts=dict(iwvbk=k, irs=2, ibk=1 + k % 3),
                 records=[(1.4, 8.0, 10.0, 10, 0.0, 0.0, 0.0)]))
    for irs, ibk in ((0, 0), (1, 2), (2, 3)):
        add(Case(f"beach_irs{irs}_ibk{ibk}", depth=slope, opts=dict(irs=irs, ibk=ibk),
                 records=oblique))
    add(Case("friction_constant", depth=slope, opts=dict(ibf=1, bf=0.05), records=oblique))
    add(Case("friction_field", depth=slope, opts=dict(ibf=3, bf=0.02),
             sim_extra=["FRIC  friction.dat"],
             extra={"friction.dat": "30 15\n" + field_text(30, 15, lambda i, j: 0.01 + 0.002 * j)},
             records=oblique))
    add(Case("mud_levels", depth=slope, sim_extra=["MUD   mud.dat", "ETA   eta.in"],
             extra={"mud.dat": "30 15 10.0\n" + field_text(30, 15, lambda i, j: 0.02),
                    "eta.in": "levels\n1\n" + field_text(30, 15, lambda i, j: 0.2) +
                              "2\n" + field_text(30, 15, lambda i, j: -0.1)},
             records=oblique))
    add(Case("iwet_land", depth=lambda i, j: beach(i, j, ni, 6.0, -0.5) if j != 7 else 0.005,
             opts=dict(iwet=1), records=oblique))
    add(Case("land_in_col1", depth=lambda i, j: -1.0 if j <= 2 else 6.0, records=oblique))

    def bad_current(files):  # the current grid does not match the depth grid
        files["current.in"] = "29 15\n" + files["current.in"].split("\n", 1)[1]

    add(Case("stop_current_grid", opts=dict(icur=1), current=lambda i, j: (0.2, 0.0),
             edit=bad_current))

    def bad_station(files):  # a station outside the grid
        lines = files["options.std"].split("\n")
        lines[1] = "31 5"
        files["options.std"] = "\n".join(lines)

    add(Case("stop_station_outside", edit=bad_station))
    return out


# ---------------------------------------------------------------------------------------------
# Runs


def write_case(case, folder):
    os.makedirs(folder)
    for name, text in case.files().items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


def run(zan, folder):
    try:
        p = subprocess.run([zan, "case.sim"], cwd=folder, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=300)
        status = p.returncode
        console = p.stdout + b"\n--- stderr ---\n" + p.stderr
    except subprocess.TimeoutExpired:
        status, console = "timeout", b""
    lines = [l for l in console.split(b"\n") if not CLOCK.search(l.decode(errors="replace"))]
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return status, b"\n".join(lines), files


def compare(case, zan_a, zan_b, root):
    fa = os.path.join(root, case.name, "a")
    fb = os.path.join(root, case.name, "b")
    write_case(case, fa)
    write_case(case, fb)
    sa, ca, files_a = run(zan_a, fa)
    sb, cb, files_b = run(zan_b, fb)
    diffs = []
    if sa != sb:
        diffs.append(f"exit status {sa} / {sb}")
    if ca != cb:
        diffs.append("console")
    for name in sorted(set(files_a) | set(files_b)):
        if name not in files_a or name not in files_b:
            diffs.append(f"{name} only in {'a' if name in files_a else 'b'}")
        elif files_a[name] != files_b[name]:
            diffs.append(name)
    made = sorted(n for n in files_a if n not in case.files())
    return case.name, sa, made, diffs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zan_a")
    ap.add_argument("zan_b")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--only", help="comma-separated case names")
    ap.add_argument("--keep", help="directory for the runs (default: a temporary one)")
    ap.add_argument("--list", action="store_true", help="list the cases and stop")
    a = ap.parse_args()
    all_cases = cases()
    if a.list:
        for c in all_cases:
            print(c.name)
        return 0
    if a.only:
        wanted = set(a.only.split(","))
        all_cases = [c for c in all_cases if c.name in wanted]
    zan_a, zan_b = os.path.abspath(a.zan_a), os.path.abspath(a.zan_b)
    root = a.keep or tempfile.mkdtemp(prefix="zan_differential_")
    if a.keep:
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(root)
    results = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = [pool.submit(compare, c, zan_a, zan_b, root) for c in all_cases]
        for fut in futures:
            results.append(fut.result())
    n_diff = 0
    for name, status, made, diffs in results:
        verdict = "same" if not diffs else "DIFFERS: " + ", ".join(diffs)
        n_diff += bool(diffs)
        print(f"{name:28s} exit {status}  {verdict}  ({len(made)} outputs)")
    print(f"{len(results)} cases, {len(results) - n_diff} same, {n_diff} differ")
    if not a.keep:
        shutil.rmtree(root, ignore_errors=True)
    else:
        print(f"runs kept in {root}")
    return 1 if n_diff else 0


if __name__ == "__main__":
    sys.exit(main())
