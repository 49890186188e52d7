// Allocation of the per-cell and per-face arrays, sized once to NCELLSD.
#include "run/cell_grid.h"

#include <new>

#include "base/free_format.h"
#include "base/stop.h"
#include "coupling/wave_fields.h"
#include "flow/linear_system.h"

namespace zan {

namespace {

void create_arrays(CellGrid& g, FlowState& f, LinearSystem& sys, WaveFieldsOnCells& w) {
    // A negative NCELLSD is clamped to 0, so every array below gets the same extent, which is
    // never negative.
    const int n = g.NCELLSD > 0 ? g.NCELLSD : 0;
    for (Array1<float>* a : {&g.x, &g.y, &g.zb, &g.cell_dx, &g.cell_dy, &g.area, &g.cmann})
        a->resize(n, 0.0f);
    g.ncface.resize(n, 0);
    g.iriv_ghost.resize(n, 0);
    // Per-face arrays are (n, kMaxFaces) and start at zero, so until the grid builder fills them,
    // nbcell reads 0 (no neighbour) in every slot.
    for (Array2<int>* a : {&g.nbcell, &g.face_side, &g.idjface}) a->resize(n, kMaxFaces, 0);
    for (Array2<float>* a : {&g.ds, &g.fx, &g.dist_nb, &g.dgeo_w, &g.dgeo})
        a->resize(n, kMaxFaces, 0.0f);

    for (Array1<float>* a :
         {&f.zs,    &f.uv,    &f.pp,    &f.p,        &f.u,        &f.v,    &f.h,     &f.p_old,
          &f.u_old, &f.v_old, &f.h_old, &f.pgrad_u,  &f.pgrad_v,  &f.dapu, &f.dapv,  &f.dsumu,
          &f.dsumv, &f.cb,    &f.vis,   &f.wstressx, &f.wstressy, &f.taub, &f.ustar, &f.h_held})
        a->resize(n, 0.0f);
    for (Array2<float>* a : {&f.flux, &f.visface, &f.difface, &f.hface, &f.wallfric})
        a->resize(n, kMaxFaces, 0.0f);
    // Every cell starts wet with a full wet factor, and 1.0e8 m stands as the distance to a dry
    // cell until the wetting and drying code computes the real one.
    f.wetflag.resize(n, 1);
    f.wetflag_old.resize(n, 1);
    f.iwet2dry.resize(n, 0);
    f.wetfac.resize(n, 1.0f);
    f.dist_dry.resize(n, 1.0e8f);

    sys.acoef.resize(n, kMaxFaces, 0.0f);
    sys.su.resize(n, 0.0f);
    sys.sp.resize(n, 0.0f);
    w.wavestrx.resize(n, 0.0f);
    w.wavestry.resize(n, 0.0f);
}

}  // namespace

void allocate_cell_arrays(CellGrid& g, FlowState& f, LinearSystem& sys, WaveFieldsOnCells& w) {
    // The standard library reports exhausted memory by bad_alloc; it becomes the run's
    // allocation-failure stop.
    try {
        // A bad_alloc thrown by any of the resizes lands in the handler below, which reports the
        // cell count that was asked for.
        create_arrays(g, f, sys, w);
    } catch (const std::bad_alloc&) {
        stop_program(free_line("ERROR: Not enough memory for the arrays of ", g.NCELLSD, " cells"),
                     StopLog::console_and_log, StopWait::no_wait);
    }
}

}  // namespace zan
