#!/usr/bin/env python3
"""Writes the inputs of a new flow case with h5py: a Cartesian XMDF grid file, an XMDF parameter
file and the card file that runs them.

    python3 tools/make_grid_example.py <dir>      # then: cd <dir> && zan bay.zancards

The case is a bay of 40 x 20 cells of 50 m: 6 m deep at its open west edge, shoaling to 1 m at
its head in the east, with a low island of inactive cells. A semi-diurnal tide of 0.5 m holds
the west column and a river brings 20 m3/s through three cells of the east edge; the run covers
6 hours with a 60 s step and keeps the level and currents every 10 minutes at three cells (near
the open edge, south of the island and at the river mouth) in bay_eta.txt, bay_u.txt, bay_v.txt;
tools/quick_look.py draws them. The file layout is the one docs/inputs.md describes (the same the C++
writer tools/make_example.cpp makes through src/kit); change the arrays to set up a case of your
own. Needs numpy and h5py (Debian: python3-h5py).
"""
import math
import os
import sys

import h5py
import numpy as np

NI, NJ, DX, DY = 40, 20, 50.0, 50.0


def cell(i, j):
    """Grid-file number of column i (from the west) and row j (from the south), both from 1."""
    return (j - 1) * NI + i


def write_dataset_group(f, path, values):
    """One XMDF scalar dataset of a single time step (the grid readers take step 1)."""
    g = f.create_group(path)
    g.attrs["Grouptype"] = np.bytes_("DATASET SCALAR")
    g.attrs["Data Type"] = np.int32(0)
    g.attrs["DatasetCompression"] = np.int32(-1)
    g.create_dataset("Times", data=np.array([0.0]), maxshape=(None,))
    g.create_dataset("Values", data=values.astype(np.float32)[np.newaxis, :],
                     maxshape=(None, values.size))
    g.create_dataset("Mins", data=np.array([values.min()], np.float32), maxshape=(None,))
    g.create_dataset("Maxs", data=np.array([values.max()], np.float32), maxshape=(None,))
    g.create_dataset("PROPERTIES/nullvalue", data=np.array([-999.0], np.float32))


def write_grid_file(name):
    depth = np.zeros(NI * NJ, np.float32)     # m below the datum, positive down
    types = np.ones(NI * NJ, np.int32)        # > 0 active, <= 0 inactive
    manning = np.full(NI * NJ, 0.025, np.float32)
    for j in range(1, NJ + 1):
        for i in range(1, NI + 1):
            k = cell(i, j) - 1
            depth[k] = 6.0 - 5.0 * (i - 1) / (NI - 1)
            if 18 <= i <= 22 and 9 <= j <= 12:
                types[k] = 0                  # the island
    with h5py.File(name, "w") as f:
        f.create_dataset("File Type", data=np.array([b"Xmdf"], "S5"))
        f.create_dataset("File Version", data=np.array([1.31], np.float32))
        # Edges of the columns and rows from the origin: CoordsI[k] is the east edge of column k + 1
        # (column 1 starts at 0), CoordsJ likewise the north edges of the rows.
        f.create_dataset("Grid/CoordsI", data=np.arange(1, NI + 1, dtype=np.float32) * DX)
        f.create_dataset("Grid/CoordsJ", data=np.arange(1, NJ + 1, dtype=np.float32) * DY)
        f.create_dataset("Grid/PROPERTIES/CellTypes", data=types)
        write_dataset_group(f, "Grid/Datasets/Depth", depth)
        write_dataset_group(f, "Grid/Datasets/ManningN", manning)


def write_parameter_file(name):
    hours = np.arange(0.0, 7.0, 0.25, dtype=np.float32)
    with h5py.File(name, "w") as f:
        f.create_dataset("File Type", data=np.array([b"Xmdf"], "S5"))
        f.create_dataset("File Version", data=np.array([1.31], np.float32))
        tide = f.create_group("Boundaries/Tide")
        tide["Cells"] = np.array([cell(1, j) for j in range(1, NJ + 1)], np.int32)
        tide["Times"] = hours
        tide["WaterLevel"] = (0.5 * np.sin(2 * math.pi * hours / 12.42)).astype(np.float32)
        river = f.create_group("Boundaries/River")
        river["Cells"] = np.array([cell(NI, j) for j in (9, 10, 11)], np.int32)
        river["Times"] = np.array([0.0, 24.0], np.float32)
        # m3/s per cell of the string: 3 x 6.667 = 20 m3/s
        river["Flow"] = np.array([20.0 / 3, 20.0 / 3], np.float32)


CARDS = """! Bay written by tools/make_grid_example.py
GRID_FILE             bay_grid.h5
PARAMS_FILE           bay_params.h5
BATHYMETRY_DATASET    bay_grid.h5 "Grid/Datasets/Depth"
GRID_CELL_TYPES       "Grid/PROPERTIES/CellTypes"
MANNINGS_N_DATASET    bay_grid.h5 "Grid/Datasets/ManningN"
SIMULATION_LABEL      Bay
HYDRO_TIMESTEP        60.0
STARTING_JDATE        24152
DURATION_RUN          6.0
DURATION_RAMP         0.02
HDRIVER_CELLSTRING    bay_params.h5 "Boundaries/Tide"
QDRIVER_CELLSTRING    bay_params.h5 "Boundaries/River"
TIME_SERIES_1         7 0.0 1.0 2.0 3.0 4.0 5.0 6.0
WSE_OUT_TIMES_LIST    1
VEL_OUT_TIMES_LIST    1
TIME_SERIES_INCREMENT 600.0
ELEV_OBS_CELLS_BEGIN
%d
%d
%d
ELEV_OBS_CELLS_END
""" % (cell(2, 10), cell(20, 5), cell(39, 10))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_grid_example.py <dir>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_grid_file(os.path.join(out, "bay_grid.h5"))
    write_parameter_file(os.path.join(out, "bay_params.h5"))
    with open(os.path.join(out, "bay.zancards"), "w") as f:
        f.write(CARDS)
    print("Wrote bay_grid.h5, bay_params.h5 and bay.zancards in", out)


if __name__ == "__main__":
    main()
