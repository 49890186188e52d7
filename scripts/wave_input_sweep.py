#!/usr/bin/env python3
"""Damaged-input sweep of the wave model (run by hand, not by CI).

    scripts/wave_input_sweep.py <zan binary> [--jobs 3] [--every N] [--report sweep.txt]
                                [--keep DIR]

Builds three wave-only cases from examples/wave_beach (every optional wave input present: water
level, current, friction, mud, blocked cells, structures, forward reflection; a multi-point
variant with nest1.dat; and a nested variant that reads the first case's nest.out as nest.dat and
rewrites nest1.dat), then runs the model once per damaged copy of one input file: the file
emptied, cut at a dozen places, one number replaced by a bad value, a line deleted or doubled, a
byte-order mark or carriage returns added, the file removed. Each run is judged:

    ok-same      exit 0, outputs whole, finite and the same as the undamaged case's
    ok-changed   exit 0, outputs whole and finite but different (listed for review: a changed
                 value may still be valid)
    ok-stop      exit 1 with a message (an ERROR line, or the model's own last line)
    BAD-output   exit 0 with NaN, Inf or asterisks in an output, or an output cut mid-line
    BAD-empty    exit 0 without a single case in the wave field file
    BAD-lost     an input file changed by the run
    BAD-silent   exit 1 without any console line
    BAD-crash    a signal, a sanitizer report, another exit status, or a hang (60 s)

Build the model with -DZAN_SANITIZE=ON for the sanitizer checks.
"""
import argparse
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "wave_beach")
OUTPUTS = ["wavfld", "break", "radstress", "setup.wav", "spec.out", "selhts.out", "nest.out"]
BAD_VALUES = ["NaN", "abc", "1e39", "-1e39", "7e-46", "0", "-1", "-999", "2147483647", "1e308",
              "3e38", "1e30", "-1e30", "-100", "1e38"]
NESTED_REWRITES = ("nest1.dat",)
NUMBER = re.compile(rb"[-+]?(\d+\.?\d*|\.\d+)([eEdD][-+]?\d+)?")


def grid_of(depth_text):
    head = depth_text.split(b"\n", 1)[0].split()
    return int(head[0]), int(head[1]), head[2].decode()


def rows(ni, nj, value):
    line = " ".join([value] * ni) + "\n"
    return line * nj


def base_case(dest, multi_point):
    """The case directory: the example's inputs and every optional input."""
    os.makedirs(dest)
    for name in os.listdir(EXAMPLE):
        shutil.copy(os.path.join(EXAMPLE, name), dest)
    with open(os.path.join(dest, "dep.in"), "rb") as f:
        ni, nj, dx = grid_of(f.read())
    files = {
        "eta.in": "levels\n1\n" + rows(ni, nj, "0.1"),
        "current.in": f"{ni} {nj}\n1\n" + rows(ni, nj, "0.0 0.05"),
        "friction.dat": f"{ni} {nj}\n" + rows(ni, nj, "0.02"),
        "mud.dat": f"{ni} {nj} {dx}\n" + rows(ni, nj, "0.0"),
        "block.dat": "2\n20 5\n21 5\n",
        "struct.dat": "2\n15 10 1 2.0\n25 12 3 0.5\n",
        "forward.dat": f"{ni} {nj} {dx}\n" + rows(ni, nj, "0.3"),
    }
    ibnd = 1 if multi_point else 0
    # iprp 2, icur 1, ibk 2, irs 2, kout 2, ibnd, iwet 0, ibf 1, iark 2, iarkr 0; 1 nesting point.
    files["options.std"] = (f"2 1 2 2 2 {ibnd} 0 1 2 0 1.0 0.02 0.5 0.3 0 0 0 0 0 1\n"
                            "30 10\n50 10\n1\n40 10\n")
    if multi_point:
        nf, nd = 12, 35
        freqs = " ".join(f"{0.05 + 0.01 * k:.3f}" for k in range(nf))
        text = f"{nf} {nd} 3 0.0\n{freqs}\n"
        for record in (1, 2):
            for p, y in enumerate((0.0, 100.0, 190.0)):
                text += f"{record} 0.0 0.0 0.1 0.0 0.0 {y} {0.5 + 0.2 * p}\n"
                for f in range(nf):
                    text += " ".join("0.5" if b == 17 and f == 5 else "0.0"
                                     for b in range(nd)) + "\n"
        files["spec.in"] = text
        files["nest1.dat"] = "0\n"
    for name, text in files.items():
        with open(os.path.join(dest, name), "w") as f:
            f.write(text)


def damaged_copies(text):
    """(label, damaged bytes or None for a removed file) for one input file."""
    yield "empty", b""
    yield "removed", None
    n = len(text)
    for k in range(1, 13):
        cut = n * k // 13
        yield f"cut at byte {cut}", text[:cut]
    numbers = list(NUMBER.finditer(text))
    if numbers:
        picks = sorted({numbers[len(numbers) * k // 6].start() for k in range(6)})
        for start in picks:
            m = next(x for x in numbers if x.start() == start)
            for bad in BAD_VALUES:
                yield (f"number {m.group().decode()} at byte {start} -> {bad}",
                       text[:m.start()] + bad.encode() + text[m.end():])
    lines = text.split(b"\n")
    for k in sorted({0, 1, len(lines) // 2, max(0, len(lines) - 2)}):
        yield f"line {k + 1} deleted", b"\n".join(lines[:k] + lines[k + 1:])
    for k in sorted({0, len(lines) // 2}):
        yield f"line {k + 1} doubled", b"\n".join(lines[:k + 1] + lines[k:])
    yield "byte-order mark", b"\xef\xbb\xbf" + text
    yield "carriage returns", text.replace(b"\n", b"\r\n")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def judge(zan, case_dir, work, name, label, data, rewritten=(), base_dir=None):
    shutil.copytree(case_dir, work)
    target = os.path.join(work, name)
    if data is None:
        os.remove(target)
    else:
        with open(target, "wb") as f:
            f.write(data)
    # nest1.dat is rewritten by a run only when nest.dat is present (the nested case).
    inputs = {n: digest(os.path.join(work, n)) for n in os.listdir(work)}
    env = dict(os.environ, ASAN_OPTIONS="exitcode=99:detect_leaks=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=98")
    try:
        p = subprocess.run([zan, "beach.sim"], cwd=work, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60, env=env)
    except subprocess.TimeoutExpired:
        return "BAD-crash", "hang"
    out = p.stdout.decode(errors="replace")
    err = p.stderr.decode(errors="replace")
    lost = [n for n, h in inputs.items()
            if n not in OUTPUTS and n not in rewritten and (not os.path.exists(os.path.join(work, n))
                                     or digest(os.path.join(work, n)) != h)]
    if lost:
        return "BAD-lost", ", ".join(lost)
    if p.returncode < 0 or "Sanitizer" in err or "runtime error" in err:
        return "BAD-crash", f"status {p.returncode}: " + (err.strip().splitlines() or [""])[0]
    if p.returncode == 1:
        # The stop's message is the last console line (some are the model's own fixed texts,
        # such as "Wrong mud field file").
        lines = [l.strip() for l in out.splitlines() if l.strip()]
        errors = [l for l in lines if "ERROR" in l]
        if errors:
            return "ok-stop", errors[0]
        return ("ok-stop", lines[-1]) if lines else ("BAD-silent", "")
    if p.returncode != 0:
        return "BAD-crash", f"status {p.returncode}"
    made = [n for n in os.listdir(work) if n not in inputs and n != "ZAN_DIAG.TXT"]
    for o in sorted(set(OUTPUTS) | set(made)):
        path = os.path.join(work, o)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            body = f.read()
        if re.search(rb"nan|inf|\*", body, re.IGNORECASE):
            return "BAD-output", o
        if body and not body.endswith(b"\n"):
            return "BAD-output", o + " cut mid-line"
    # The wave field file (unless a damaged simulation file named it otherwise) holds a case.
    wavfld = os.path.join(work, "wavfld")
    if os.path.exists(wavfld) and len(open(wavfld, "rb").read().split(b"\n")) < 4:
        return "BAD-empty", "wavfld"
    if base_dir is None:
        return "ok-same", ""
    differ = []
    for o in sorted(set(OUTPUTS) | set(made) | set(rewritten)):
        here, there = os.path.join(work, o), os.path.join(base_dir, o)
        if os.path.exists(here) != os.path.exists(there) or (
                os.path.exists(here) and digest(here) != digest(there)):
            differ.append(o)
    if differ:
        warnings = [l.strip() for l in out.splitlines() if "WARNING" in l]
        return "ok-changed", ", ".join(differ) + (" | " + warnings[0] if warnings else "")
    return "ok-same", ""


def write_report(report, zan, results, root, keep, widths):
    """Writes the verdicts of the runs (k, variant, file, damage, verdict, detail) to `report`:
    the totals, the counts per file, the runs judged BAD, the changed runs and the first stop
    message of each kind; prints the totals and removes the case folder unless a run was judged
    BAD or `keep` names it. `widths` are the columns of the variant and file names. Returns the
    exit status of the sweep: 1 when a run was judged BAD."""
    results.sort()
    counts = {}
    total = {}
    for _, variant, name, _, verdict, _ in results:
        counts.setdefault((variant, name), {}).setdefault(verdict, 0)
        counts[(variant, name)][verdict] += 1
        total[verdict] = total.get(verdict, 0) + 1
    wv, wn = widths
    with open(report, "w") as rep:
        rep.write(f"{len(results)} runs of {zan}\n")
        for v in sorted(total):
            rep.write(f"  {v:12s} {total[v]}\n")
        rep.write("\nper file:\n")
        for (variant, name), c in sorted(counts.items()):
            rep.write(f"  {variant:{wv}s} {name:{wn}s} " +
                      " ".join(f"{v}={c[v]}" for v in sorted(c)) + "\n")
        rep.write("\nruns judged BAD:\n")
        for k, variant, name, label, verdict, detail in results:
            if verdict.startswith("BAD"):
                rep.write(f"  run{k:05d} {variant} {name}: {label}: {verdict} {detail}\n")
        rep.write("\nruns with changed results (for review):\n")
        for k, variant, name, label, verdict, detail in results:
            if verdict == "ok-changed":
                rep.write(f"  run{k:05d} {variant} {name}: {label}: {detail}\n")
        rep.write("\nstop messages (first of each):\n")
        seen = set()
        for k, variant, name, label, verdict, detail in results:
            if verdict == "ok-stop" and detail not in seen:
                seen.add(detail)
                rep.write(f"  {variant} {name}: {label}: {detail}\n")
    print(open(report).read().split("\nper file")[0])
    bad = any(v.startswith("BAD") for v in total)
    if bad:
        print(f"the runs judged BAD are kept in {root}")
    elif not keep:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zan")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--report", default="wave_input_sweep.txt")
    ap.add_argument("--keep", help="directory for the cases (default: a temporary one)")
    ap.add_argument("--every", type=int, default=1, help="run every Nth damaged copy only")
    a = ap.parse_args()
    zan = os.path.abspath(a.zan)
    root = a.keep or tempfile.mkdtemp(prefix="zan_sweep_")
    runs = []
    for variant, multi in (("single", False), ("multi", True), ("nest", False)):
        case_dir = os.path.join(root, variant)
        base_case(case_dir, multi)
        rewritten = NESTED_REWRITES if variant == "nest" else ()
        if variant == "nest":
            # The first case's nesting-point spectra, read in place of the spectrum file.
            shutil.copy(os.path.join(root, "single_base", "nest.out"),
                        os.path.join(case_dir, "nest.dat"))
            with open(os.path.join(case_dir, "nest1.dat"), "w") as f:
                f.write("1\n")
            options = os.path.join(case_dir, "options.std")
            words = open(options).read().split(" ", 6)
            words[5] = "1"  # ibnd: the multi-point (nested) spectrum input
            with open(options, "w") as f:
                f.write(" ".join(words))
        check = judge(zan, case_dir, os.path.join(root, variant + "_base"), "options.std",
                      "base", open(os.path.join(case_dir, "options.std"), "rb").read(),
                      rewritten)
        print(f"base {variant}: {check}", flush=True)
        if check[0] != "ok-same":  # damaged copies of a failing case would prove nothing
            sys.exit(f"the undamaged {variant} case does not run: {check}")
        names = sorted(os.listdir(case_dir))
        if variant == "single":
            names = [n for n in names if n != "nest1.dat"]
        elif variant == "multi":
            names = ["spec.in", "nest1.dat"]  # the files that differ from the first variant
        else:
            names = ["nest.dat", "nest1.dat"]
        for name in names:
            text = open(os.path.join(case_dir, name), "rb").read()
            for label, data in damaged_copies(text):
                runs.append((variant, case_dir, name, label, data, rewritten,
                             os.path.join(root, variant + "_base")))
    runs = runs[::a.every]
    results = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {}
        for k, (variant, case_dir, name, label, data, rewritten, base) in enumerate(runs):
            work = os.path.join(root, f"run{k:05d}")
            futures[pool.submit(judge, zan, case_dir, work, name, label, data, rewritten,
                                base)] = (
                k, variant, name, label, work)
        for fut in concurrent.futures.as_completed(futures):
            k, variant, name, label, work = futures[fut]
            verdict, detail = fut.result()
            results.append((k, variant, name, label, verdict, detail))
            if not verdict.startswith("BAD") and not a.keep:
                shutil.rmtree(work, ignore_errors=True)
    return write_report(a.report, zan, results, root, a.keep, (6, 14))


if __name__ == "__main__":
    sys.exit(main())
