// The flow model's cell list: CellGrid (counts, cell geometry, face connectivity) and FlowState
// (flow variables per cell and per face).
//
// Cells 1..NCELLS are active, NCELLS+1..NCELLSD are ghost cells standing across every face of an
// active cell that has no active neighbour. Sides: 1 north (+y), 2 east (+x), 3 south (-y),
// 4 west (-x). Each cell has up to six face slots; per-face arrays are (NCELLSD, 6), cell fastest.
// Lengths in metres, all reals single precision.
#pragma once

#include "base/arrays.h"

namespace zan {

struct LinearSystem;
struct WaveFieldsOnCells;

inline constexpr int kMaxFaces = 6;

struct CellGrid {
    int NCELLS = 0;             // active cells
    int NCELLSD = 0;            // active and ghost cells: the extent of every per-cell array
    int ncells_file = 0;        // cells in the grid file, active or not
    int ncoords_i = 0;          // columns of the Cartesian grid file (0 for other grids)
    int ncoords_j = 0;          // rows of the Cartesian grid file
    Array1<int> file_cell_map;  // (ncells_file) cell of each grid-file cell, 0 = inactive
    Array1<int> cell_i;         // column of each active cell of a Cartesian grid
    Array1<int> cell_j;         // row of each active cell of a Cartesian grid
    float mean_area = 0;        // mean area of the active cells, m2
    int nsimple = 0;
    Array1<int> simple_cells;  // cells whose slots 1..4 are sides 1..4
    int njoint = 0;
    Array1<int> joint_cells;  // cells with more than one face on a side
    float flow_origin_x = 0;  // grid frame in world coordinates, for the coupling
    float flow_origin_y = 0;
    float flow_angle = 0;  // degrees

    Array1<float> x, y;              // cell centre, m
    Array1<float> zb;                // bed elevation, m, positive up
    Array1<float> cell_dx, cell_dy;  // cell size, m
    Array1<float> area;              // cell_dx * cell_dy, m2
    Array2<int> nbcell;              // cell across the face, 0 = none
    Array2<int> face_side;           // side 1..4 on which the face lies
    Array2<int> idjface;             // slot of the same face in the neighbour's list
    Array2<float> ds;                // face length, m
    Array1<int> ncface;              // used face slots
    Array2<float> fx;                // interpolation weight of the neighbour at the face
    Array2<float> dist_nb;           // distance between the two centres, m
    Array2<float> dgeo_w;            // width ratio over normal centre distance
    Array2<float> dgeo;              // face length over normal centre distance
    Array1<float> cmann;             // Manning n
    Array1<int> iriv_ghost;          // 1 for the ghost cell behind a river face
};

struct FlowState {
    Array1<float> zs;                          // water-surface elevation p/grav, m
    Array1<float> uv;                          // current speed, m/s
    Array1<float> pp;                          // correction of p
    Array1<float> p;                           // grav times the water level, m2/s2
    Array1<float> u, v;                        // depth-averaged velocity, m/s
    Array1<float> h;                           // total depth, m
    Array1<float> p_old, u_old, v_old, h_old;  // previous time level
    Array1<float> pgrad_u, pgrad_v;            // pressure terms of the momentum equations
    Array2<float> flux;                        // volume flux through the face, m3/s
    Array2<float> visface;                     // eddy viscosity at the face, m2/s
    Array2<float> difface;                     // face diffusion coefficient
    Array2<float> hface;                       // depth at the face, m
    Array1<float> dapu, dapv;                  // 1/(ap+eps) of the u and v equations
    Array1<float> dsumu, dsumv;                // neighbour-coefficient sums over ap
    Array1<float> cb;                          // bottom friction coefficient
    Array1<float> vis;                         // eddy viscosity, m2/s
    Array1<float> wstressx, wstressy;          // wind stress over water density, m2/s2
    Array1<float> taub;                        // bed shear stress, Pa
    Array1<float> ustar;                       // shear velocity, m/s
    Array2<float> wallfric;                    // wall-law friction of the face
    Array1<int> wetflag;                       // 1 wet, 0 dry
    Array1<int> wetflag_old;
    Array1<int> iwet2dry;    // 1 for a wet cell with two or more dry neighbours
    Array1<float> wetfac;    // factor of terms at faces next to dry cells and boundaries
    Array1<float> dist_dry;  // distance to the nearest dry cell, m
    // Water a cell holds, m: its depth at the end of its last wet step (at the start for a cell
    // never wet, 0 where the level lies below the bed). Nothing flows through a dry cell's faces,
    // so this is what it holds while dry and what its continuity starts from when it wets.
    Array1<float> h_held;
};

// Creates every per-cell and per-face array of the flow model with extent NCELLSD (a negative
// NCELLSD counts as 0), the LinearSystem arrays and the wave forcing pair; all zero except
// wetflag = wetflag_old = 1, wetfac = 1.0 and dist_dry = 1.0e8. Called once per run by the grid
// builder after it has counted its cells.
void allocate_cell_arrays(CellGrid& grid, FlowState& flow, LinearSystem& sys,
                          WaveFieldsOnCells& waves);

}  // namespace zan
