// Cell gradient operator: (1/A) times the sum over the faces of the face value times the outward
// face length, per direction. A four-face cell's faces each span a whole side, so the sums reduce
// to (east - west) / dx and (north - south) / dy.
#include "run/cell_gradient.h"

#include "run/model.h"

namespace zan {

void cell_gradient(const Model& model, int i, const Array1<float>& phi, float& dphidx,
                   float& dphidy) {
    const CellGrid& g = model.grid;
    const float eps = model.settings.eps;
    const int nf = g.ncface(i);
    auto face_value = [&](int k) {
        const float f = g.fx(i, k);
        return f * phi(g.nbcell(i, k)) + (1.0f - f) * phi(i);
    };
    if (nf == 4) {
        dphidx = (face_value(2) - face_value(4)) / (g.cell_dx(i) + eps);
        dphidy = (face_value(1) - face_value(3)) / (g.cell_dy(i) + eps);
        return;
    }
    float north = 0.0f, east = 0.0f, south = 0.0f, west = 0.0f;
    for (int k = 1; k <= nf; ++k) {
        const float fl = face_value(k) * g.ds(i, k);
        switch (g.face_side(i, k)) {
            case 1:
                north += fl;
                break;
            case 2:
                east += fl;
                break;
            case 3:
                south += fl;
                break;
            case 4:
                west += fl;
                break;
            default:
                break;
        }
    }
    dphidx = (east - west) / (g.area(i) + eps);
    dphidy = (north - south) / (g.area(i) + eps);
}

}  // namespace zan
