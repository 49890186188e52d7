#!/usr/bin/env python3
"""Volume budget of the inlet example's basin from its Tecplot history (examples/output/inlet.his):

    python3 examples/inlet_river_budget.py [examples/output/inlet.his] [t0 t1]

The basin is every active cell north of the inlet throat (rows 18 to 50). Over t0..t1 (hours,
default 8 to 11) it compares the change of the water volume in the basin, sum(h A), with the
volume that came in through the throat, the time integral of sum(v h dx) over the cells of row
17 (trapezoid rule over the history's zones). What is left is the water the river brought; the
river string prescribes 15 m3/s per cell on three cells, rising by 10 m3/s per cell a day. The
wet flags of the river mouth (columns 39-41 of row 50) and of the two rows below it are listed
at every zone.
"""
import sys

import numpy as np

NI, NJ, CELL = 80, 50, 50.0
NVAR = 11  # x y u v uv h zs zb taub vis idry


def zones(path):
    with open(path) as f:
        text = f.read()
    parts = text.split(" zone t=")[1:]
    for part in parts:
        head, _, rest = part.partition("\n")
        t = float(head.split('"')[1])
        count_line, _, body = rest.partition("\n")
        n = int(count_line.split("=")[1])
        body = body.split(" title=")[0]  # every zone repeats the file's header
        values = np.array(body.split(), dtype=float)[: NVAR * n].reshape(NVAR, n)
        yield t, values


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "examples/output/inlet.his"
    t0, t1 = (float(sys.argv[2]), float(sys.argv[3])) if len(sys.argv) > 3 else (8.0, 11.0)
    times, volumes, fluxes, mouth = [], [], [], []
    for t, v in zones(path):
        if t < t0 - 1e-6 or t > t1 + 1e-6:
            continue
        x, y, vv, h, idry = v[0], v[1], v[3], v[5], v[10]
        i = np.floor(x / CELL).astype(int) + 1
        j = np.floor(y / CELL).astype(int) + 1
        inside = (i >= 1) & (i <= NI) & (j >= 1) & (j <= NJ)
        # Ghost cells lie outside the grid or on inactive cells, where no active cell is: keep
        # the first record of each grid cell (the active cells come first).
        key = np.where(inside, (j - 1) * NI + i, -1)
        _, first = np.unique(key, return_index=True)
        keep = np.zeros(key.size, bool)
        keep[first] = True
        keep &= inside
        basin = keep & (j >= 18)
        throat = keep & (j == 17)
        times.append(t)
        volumes.append(np.sum(np.maximum(h[basin], 0.0)) * CELL * CELL)
        fluxes.append(np.sum(vv[throat] * h[throat]) * CELL)
        flags = []
        for jj in (48, 49, 50):
            row = keep & (j == jj) & (i >= 39) & (i <= 41)
            flags.append("".join(str(int(f)) for f in idry[row][np.argsort(i[row])]))
        mouth.append(" ".join(flags))
    times = np.array(times)
    volumes = np.array(volumes)
    fluxes = np.array(fluxes)
    dv = volumes[-1] - volumes[0]
    inflow = np.trapz(fluxes, times * 3600.0)
    river = np.trapz(3.0 * (15.0 + 10.0 * times / 24.0), times * 3600.0)
    print(f"budget of the basin over {times[0]:.2f}-{times[-1]:.2f} h ({len(times)} zones)")
    print(f"  change of its volume        {dv:12.0f} m3")
    print(f"  in through the inlet throat {inflow:12.0f} m3")
    print(f"  left: from the river        {dv - inflow:12.0f} m3 "
          f"({(dv - inflow) / ((times[-1] - times[0]) * 3600.0):.1f} m3/s)")
    print(f"  the river string prescribes {river:12.0f} m3")
    print("wet flags of columns 39-41 in rows 48, 49, 50 (1 wet):")
    dry = [f"{t:.2f} h: {m}" for t, m in zip(times, mouth) if "0" in m]
    print("  every zone wet" if not dry else "  " + "\n  ".join(dry))


if __name__ == "__main__":
    main()
