// Registers a turned copy of a small body onto the original and checks that
// the turn is recovered. Exits 0 on success.
#include <tavrel/tavrel.h>

#include <QtMath>

#include <cmath>
#include <cstdio>

namespace {

// Points on a 70 x 45 x 20 mm slab with a 20 x 15 x 30 mm tower on one
// corner: no turn maps it onto itself.
// Scattered rather than on a lattice, so a shift by one lattice step cannot
// fit as well as the true pose.
float scatter(unsigned &state)
{
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
}

void addBoxSurface(QList<QVector3D> &points, const QVector3D &lo, const QVector3D &size, int steps)
{
    unsigned state = 12345u + unsigned(steps);
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const float u = scatter(state), v = scatter(state);
            for (int side = 0; side < 2; ++side) {
                points.append(lo + QVector3D(size.x() * u, size.y() * v, size.z() * side));
                points.append(lo + QVector3D(size.x() * u, size.y() * side, size.z() * v));
                points.append(lo + QVector3D(size.x() * side, size.y() * u, size.z() * v));
            }
        }
    }
}

QList<QVector3D> body()
{
    QList<QVector3D> points;
    addBoxSurface(points, QVector3D(0, 0, 0), QVector3D(70, 45, 20), 40);
    addBoxSurface(points, QVector3D(45, 25, 20), QVector3D(20, 15, 30), 20);
    return points;
}

} // namespace

int main()
{
    const QList<QVector3D> model = body();
    QMatrix4x4 truth;
    truth.translate(2, -1, 1);
    truth.rotate(150, QVector3D(1, 2, 3).normalized());
    const QMatrix4x4 inverse = truth.inverted();
    QList<QVector3D> data;
    for (const QVector3D &p : model)
        data.append(inverse.map(p));

    QMatrix4x4 found;
    if (!ps::tavrel(found, model, data)) {
        std::fprintf(stderr, "registration failed\n");
        return 1;
    }
    double worst = 0;
    for (qsizetype i = 0; i < data.size(); i += 7)
        worst = std::max(worst, double((found.map(data[i]) - model[i]).length()));
    std::printf("largest point error %.4f mm\n", worst);
    return worst < 0.2 ? 0 : 1;
}
