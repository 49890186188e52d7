// GMRES(3) and BiCGSTAB for the cell system A phi = b of the flow model,
//
//   (A z)(i) = ap(i) z(i) - sum_k acoef(i,k) z(nbcell(i,k)),   b = su + ghost contributions,
//
// both right-preconditioned, A M^-1 (M phi) = b, with M the incomplete LU factor rebuilt at every
// call. All vectors and dot products are single precision; the factor is double.
#include "flow/krylov_solvers.h"

#include <cmath>

#include "flow/cell_operator.h"
#include "flow/flow_constants.h"
#include "flow/sparse_matrix.h"
#include "run/model.h"

namespace zan {
namespace {

float dot(const float* a, const float* b, int n) {
    float s = 0;
    for (int i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

float sum_of_magnitudes(const Array1<float>& a, int n) {
    float s = 0;
    for (int i = 1; i <= n; ++i) s += std::fabs(a(i));
    return s;
}

// Residual measure, matrix values and factor: the common start of both solvers. The residual of
// the starting phi, formed for the measure, is left in kv.r.
void begin_krylov_solve(Model& m, const Array1<float>& phi, const Array1<float>& ap, int eqn) {
    ensure_solver_workspace(m);
    m.sys.resid[eqn] = compute_cell_residual_and_measure(m, phi, ap, m.solver.kv.r);
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
}

}  // namespace

SolverReport solve_gmres(Model& m, Array1<float>& phi, const Array1<float>& ap, int eqn) {
    constexpr int kRestart = 3;
    begin_krylov_solve(m, phi, ap, eqn);
    SolverReport rep;
    const int nsweep = m.sys.nsweep[eqn];
    if (nsweep <= 0) return rep;

    const int n = m.grid.NCELLS;
    KrylovVectors& kv = m.solver.kv;
    // Basis vector j (1..4) as a raw pointer over cells 1..n.
    auto col = [&](int j) { return kv.basis[static_cast<size_t>(j - 1)].data(); };
    float h[kRestart + 2][kRestart + 1] = {};  // h[row][column], 1-based
    float rs[kRestart + 2] = {};
    float c[kRestart + 1] = {};
    float s[kRestart + 1] = {};
    float tau = 0;
    float beta0 = 0;
    float rho = 0;

    Array1<float>& z = kv.z;
    Array1<float>& u = kv.u;
    Array1<float>& r = kv.r;  // residual and the operator product w share this vector

    for (int cycle = 1; cycle <= nsweep; ++cycle) {
        rep.iterations = cycle;
        // The first cycle starts from the residual the measure was formed from.
        if (cycle > 1) compute_cell_residual(m, phi, ap, r);
        const float beta = std::sqrt(dot(r.data(), r.data(), n) + eps);
        if (cycle == 1) {
            tau = 0.001f * beta;
            beta0 = beta;
        }
        const float scale = 1.0f / (beta + eps);
        float* v1 = col(1);
        for (int i = 0; i < n; ++i) v1[i] = r.data()[i] * scale;
        rs[1] = beta;

        int steps = 0;
        for (int i = 1; i <= kRestart; ++i) {
            steps = i;
            // z = M^-1 v_i; w = A z (w kept in r).
            apply_ilut_preconditioner(m, n, kv.basis[static_cast<size_t>(i - 1)], z);
            apply_cell_operator(m, ap, z, r);
            float* w = r.data();
            // Modified Gram-Schmidt.
            for (int j = 1; j <= i; ++j) {
                const float* vj = col(j);
                h[j][i] = dot(vj, w, n);
                for (int q = 0; q < n; ++q) w[q] = w[q] - h[j][i] * vj[q];
            }
            h[i + 1][i] = std::sqrt(dot(w, w, n) + eps);
            if (h[i + 1][i] != 0.0f) {
                const float inv = 1.0f / h[i + 1][i];
                float* vn = col(i + 1);
                for (int q = 0; q < n; ++q) vn[q] = w[q] * inv;
            }
            // Earlier rotations on column i, then the new one.
            for (int k = 2; k <= i; ++k) {
                const float t = h[k - 1][i];
                h[k - 1][i] = c[k - 1] * t + s[k - 1] * h[k][i];
                h[k][i] = c[k - 1] * h[k][i] - s[k - 1] * t;
            }
            float gamma = std::sqrt(h[i][i] * h[i][i] + h[i + 1][i] * h[i + 1][i]);
            if (gamma == 0.0f) gamma = eps;
            c[i] = h[i][i] / gamma;
            s[i] = h[i + 1][i] / gamma;
            rs[i + 1] = -s[i] * rs[i];
            rs[i] = c[i] * rs[i];
            h[i][i] = c[i] * h[i][i] + s[i] * h[i + 1][i];
            rho = std::fabs(rs[i + 1]);
            if (!(i < kRestart && rho > tau)) break;
        }

        // Back substitution over the steps done, update u = M^-1 (V rs), phi = phi + u.
        rs[steps] = rs[steps] / h[steps][steps];
        for (int k = steps - 1; k >= 1; --k) {
            float t = rs[k];
            for (int j = k + 1; j <= steps; ++j) t = t - h[k][j] * rs[j];
            rs[k] = t / h[k][k];
        }
        for (int q = 0; q < n; ++q) {
            float acc = 0;
            for (int j = 1; j <= steps; ++j) acc += rs[j] * col(j)[q];
            u.data()[q] = acc;
        }
        apply_ilut_preconditioner(m, n, u, u);
        for (int i = 1; i <= n; ++i) phi(i) = phi(i) + u(i);
        if (rho <= tau) {
            rep.converged = true;
            break;
        }
    }
    rep.residual = rho / (beta0 + eps);
    return rep;
}

SolverReport solve_bicgstab(Model& m, Array1<float>& phi, const Array1<float>& ap, int eqn) {
    begin_krylov_solve(m, phi, ap, eqn);
    const int n = m.grid.NCELLS;
    KrylovVectors& kv = m.solver.kv;
    Array1<float>& r = kv.r;
    Array1<float>& rhat = kv.rhat;
    Array1<float>& p = kv.p;
    Array1<float>& v = kv.v;
    Array1<float>& t = kv.t;
    Array1<float>& y = kv.y;

    // r holds the residual of the starting phi (begin_krylov_solve).
    for (int i = 1; i <= n; ++i) {
        r(i) = r(i) + eps;
        rhat(i) = r(i);
    }
    const float n0 = sum_of_magnitudes(rhat, n);
    p.fill(0.0f);
    v.fill(0.0f);
    t.fill(0.0f);
    float rho_old = 1;
    float alpha = 1;
    float omega = 1;

    SolverReport rep;
    rep.residual = 1;
    const int nsweep = m.sys.nsweep[eqn];
    for (int it = 1; it <= nsweep; ++it) {
        rep.iterations = it;
        const float rho = dot(r.data(), rhat.data(), n);
        const float beta = (alpha * rho) / (rho_old * omega + eps);
        rho_old = rho;
        for (int i = 1; i <= n; ++i) p(i) = (p(i) - omega * v(i)) * beta + r(i);

        apply_ilut_preconditioner(m, n, p, y);
        apply_cell_operator(m, ap, y, v);
        const float vr = dot(v.data(), rhat.data(), n);
        if (vr == 0.0f) return rep;  // breakdown: keep the current iterate
        alpha = rho / vr;
        for (int i = 1; i <= n; ++i) {
            phi(i) = phi(i) + alpha * y(i);
            r(i) = r(i) - alpha * v(i);
        }

        apply_ilut_preconditioner(m, n, r, y);
        apply_cell_operator(m, ap, y, t);
        omega = dot(t.data(), r.data(), n) / (dot(t.data(), t.data(), n) + eps);
        for (int i = 1; i <= n; ++i) {
            phi(i) = phi(i) + omega * y(i);
            r(i) = r(i) - omega * t(i);
        }

        rep.residual = sum_of_magnitudes(r, n) / n0;
        if (rep.residual < 0.001f) {
            rep.converged = true;
            return rep;
        }
    }
    return rep;
}

}  // namespace zan
