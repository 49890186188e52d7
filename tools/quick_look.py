#!/usr/bin/env python3
"""A quick look at the results of a run: maps at one output time and the observation series.

    python3 tools/quick_look.py <case>_sol.h5 <grid file> [--time HOURS] [--obs FILE ...]
                                [--out DIR] [--grid-group Grid]
                                [--cell-types Grid/PROPERTIES/CellTypes]

The solution file holds one value per grid-file cell and no geometry, so the maps take the cell
edges (CoordsI, CoordsJ) and the cell types from the XMDF grid file of the run. It writes PNG files
into DIR (default: the solution file's directory), drawn without a display:

- <case>_level.png: water level (Water_Elevation) with the current vectors (Current_Velocity);
- <case>_waves.png: wave height (Wave_Height), when the run had waves;
- <case>_bed_change.png: bed change (Morphology_Change), when the run moved the bed;
- <name>.png for each observation file given with --obs (<case>_eta.txt, _u.txt, ...): its
  series, one line per cell.

The maps are at the output time nearest to --time (hours from the start; default the last), in
the grid's own frame (x along the columns, y along the rows, metres from the grid origin);
inactive and dry cells (-999) are left blank. Needs numpy, h5py and matplotlib (Debian:
python3-h5py python3-matplotlib).
"""
import argparse
import os
import sys

import h5py
import matplotlib

matplotlib.use("Agg")  # PNG files only: no display needed
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

NULL = -999.0


def fail(message):
    """Ends the script with one line on standard error and exit status 1."""
    sys.exit("quick_look: " + message)


def open_hdf5(path, what):
    """The HDF5 file at path, or a one-line stop naming it."""
    if not os.path.isfile(path):
        fail("no such file: %s (the %s)" % (path, what))
    try:
        return h5py.File(path, "r")
    except OSError:
        fail("%s is not an HDF5 file (the %s)" % (path, what))


def read_grid(path, grid_group, cell_types):
    """Cell edges from the origin (m) and the active mask, as arrays of rows x columns."""
    with open_hdf5(path, "grid file, given second") as f:
        for name in (grid_group + "/CoordsI", grid_group + "/CoordsJ", cell_types):
            if name not in f or not isinstance(f[name], h5py.Dataset):
                results = any(isinstance(f[k], h5py.Group) and
                              any(isinstance(f[k][d], h5py.Group) and "Values" in f[k][d]
                                  for d in f[k]) for k in f)
                hint = (": it looks like the solution file; give the solution file first and the "
                        "grid file second" if results else
                        ": is it the grid file (GRID_FILE)? --grid-group and --cell-types name "
                        "other paths")
                fail("%s holds no dataset %s%s" % (path, name, hint))
        xe = np.concatenate([[0.0], np.asarray(f[grid_group + "/CoordsI"], float)])
        ye = np.concatenate([[0.0], np.asarray(f[grid_group + "/CoordsJ"], float)])
        types = np.asarray(f[cell_types])
        if types.size != (len(ye) - 1) * (len(xe) - 1):
            fail("%s: %s holds %d values, CoordsI x CoordsJ give %d cells"
                 % (path, cell_types, types.size, (len(ye) - 1) * (len(xe) - 1)))
        types = types.reshape(len(ye) - 1, len(xe) - 1)
    return xe, ye, types > 0


def simulation_label(sol):
    """The solution file's one top-level group (the SIMULATION_LABEL card)."""
    groups = [k for k in sol.keys() if isinstance(sol[k], h5py.Group)]
    if len(groups) != 1:
        fail("%s: expected one simulation group in the solution file, found %s"
             % (sol.filename, groups))
    g = sol[groups[0]]
    if "CoordsI" in g and "Water_Elevation" not in g:
        fail("%s holds a grid (%s/CoordsI) and no results: it looks like the grid file; give "
             "the solution file <case>_sol.h5 first and the grid file second"
             % (sol.filename, groups[0]))
    if not any(isinstance(g[k], h5py.Group) and "Values" in g[k] and "Times" in g[k] for k in g):
        fail("%s: the group %s holds no output dataset (Times and Values): is it the solution "
             "file <case>_sol.h5?" % (sol.filename, groups[0]))
    return groups[0]


def field_at(sol, path, hours, shape):
    """A dataset's values at the output time nearest to `hours` (None: the last), rows x columns
    (x 2 for a vector), with -999 masked; and that time."""
    times = np.asarray(sol[path + "/Times"], float)
    step = len(times) - 1 if hours is None else int(np.argmin(np.abs(times - hours)))
    values = np.asarray(sol[path + "/Values"][step], float)
    if values.shape[0] != shape[0] * shape[1]:
        fail("%s: %s holds %d values per step, the grid file %d cells (%d x %d): are the two "
             "files of the same run?" % (sol.filename, path, values.shape[0],
                                         shape[0] * shape[1], shape[1], shape[0]))
    values = values.reshape(shape + values.shape[1:])
    return np.ma.masked_equal(values, NULL), times[step]


def draw_map(xe, ye, values, title, unit, png, cmap="viridis", vectors=None, limit=None):
    """One map of a field over the cells; `limit` gives a colour range symmetric about 0."""
    fig, ax = plt.subplots(figsize=(8, 8 * (ye[-1] / xe[-1]) * 0.9 + 1.5))
    span = {} if limit is None else {"vmin": -limit, "vmax": limit}
    mesh = ax.pcolormesh(xe, ye, values, cmap=cmap, shading="flat", **span)
    fig.colorbar(mesh, ax=ax, label=unit)
    if vectors is not None:
        xc, yc = 0.5 * (xe[1:] + xe[:-1]), 0.5 * (ye[1:] + ye[:-1])
        every = max(1, int(max(len(xc), len(yc)) / 30))  # about 30 arrows across the grid
        u, v = vectors[..., 0], vectors[..., 1]
        ax.quiver(xc[::every], yc[::every], u[::every, ::every], v[::every, ::every],
                  color="k", angles="xy")
    ax.set_aspect("equal")
    ax.set_xlabel("x along the columns (m)")
    ax.set_ylabel("y along the rows (m)")
    ax.set_title(title)
    fig.savefig(png, dpi=100, bbox_inches="tight")
    plt.close(fig)
    print("wrote", png)


# The quantity and unit of each observation file, by the end of its name.
SERIES_UNITS = {
    "_u.txt": "current u (m/s)",
    "_v.txt": "current v (m/s)",
    "_eta.txt": "water level (m)",
    "_Csus.txt": "concentration (kg/m3)",
    "_qx.txt": "transport qx (m2/s)",
    "_qy.txt": "transport qy (m2/s)",
    "_sal.txt": "salinity",
}


def read_series(path):
    """An observation file: header lines ` time(hrs)` and the cell ids (more than 255 cells go on
    over further header lines), then per sampling time the hours and one value per cell, over as
    many lines as the cells need. A value too wide for its field (asterisks) is read as missing.
    Returns the cell ids and an array of rows (hours, values)."""
    cells, values = [], []
    with open(path) as f:
        for line in f:
            items = line.split()
            if items and items[0] == "time(hrs)":
                cells += items[1:]
            else:
                values += [float("nan") if "*" in v else float(v) for v in items]
    if not cells:
        fail("%s: no header line ' time(hrs)' with the cell ids" % path)
    width = 1 + len(cells)
    if len(values) % width:
        fail("%s: %d values do not make rows of the hours and %d cells" % (path, len(values),
                                                                          len(cells)))
    return cells, np.array(values).reshape(-1, width)


def draw_series(path, png):
    """The series of one observation file, one line per cell, with the file's unit."""
    cells, data = read_series(path)
    fig, ax = plt.subplots(figsize=(9, 4))
    for k, cell in enumerate(cells, start=1):
        ax.plot(data[:, 0], np.ma.masked_equal(data[:, k], NULL), label="cell " + cell)
    ax.set_xlabel("time (hours)")
    unit = [u for end, u in SERIES_UNITS.items() if path.endswith(end)]
    if unit:
        ax.set_ylabel(unit[0])
    ax.set_title(os.path.basename(path))
    ax.legend(fontsize="small")
    ax.grid(True, alpha=0.3)
    fig.savefig(png, dpi=100, bbox_inches="tight")
    plt.close(fig)
    print("wrote", png)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("solution", help="the solution file <case>_sol.h5")
    p.add_argument("grid", help="the XMDF grid file of the run (GRID_FILE)")
    p.add_argument("--time", type=float, default=None, help="hours (default: the last output)")
    p.add_argument("--obs", nargs="*", default=[], help="observation series files to draw")
    p.add_argument("--out", default=None, help="directory of the PNG files")
    p.add_argument("--grid-group", default="Grid", help="group of CoordsI and CoordsJ")
    p.add_argument("--cell-types", default="Grid/PROPERTIES/CellTypes",
                   help="path of the cell types (GRID_CELL_TYPES)")
    a = p.parse_args()

    out = a.out or os.path.dirname(os.path.abspath(a.solution))
    os.makedirs(out, exist_ok=True)
    case = os.path.basename(a.solution)
    case = case[:-len("_sol.h5")] if case.endswith("_sol.h5") else os.path.splitext(case)[0]
    xe, ye, active = read_grid(a.grid, a.grid_group, a.cell_types)
    shape = active.shape
    with open_hdf5(a.solution, "solution file, given first") as sol:
        label = simulation_label(sol)
        g = sol[label]
        if "Water_Elevation" in g:
            level, t = field_at(sol, label + "/Water_Elevation", a.time, shape)
            vel = None
            if "Current_Velocity" in g:
                vel, _ = field_at(sol, label + "/Current_Velocity", t, shape)
            draw_map(xe, ye, level, "%s: water level and current at %.3g h" % (label, t),
                     "m above the datum", os.path.join(out, case + "_level.png"), vectors=vel)
        if "Wave_Height" in g:
            height, t = field_at(sol, label + "/Wave_Height", a.time, shape)
            draw_map(xe, ye, height, "%s: wave height at %.3g h" % (label, t), "m",
                     os.path.join(out, case + "_waves.png"), cmap="magma")
        if "Morphology_Change" in g:
            change, t = field_at(sol, label + "/Morphology_Change", a.time, shape)
            change = np.ma.masked_where(~active, change)
            limit = float(np.ma.max(np.ma.abs(change))) or 1.0
            draw_map(xe, ye, change, "%s: bed change at %.3g h" % (label, t), "m (up)",
                     os.path.join(out, case + "_bed_change.png"), cmap="RdBu_r", limit=limit)
    for obs in a.obs:
        name = os.path.splitext(os.path.basename(obs))[0]
        draw_series(obs, os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
