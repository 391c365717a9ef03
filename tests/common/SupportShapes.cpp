/*
 * Builds meshes from formulas, or from the box and sphere of MeshFileHelpers, as a vertex list and
 * index triples. Neighbouring faces of the shapes built here share vertices by index. The order of
 * the corners decides which side is outside: reversed() flips it, hollowBox() uses that for its
 * cavity, and signedVolume6() shows it in its sign.
 */
#include "SupportShapes.h"

#include <cmath>

namespace SupportShapes {

namespace {

// Splits the quad along the diagonal a-c. The corners must run round it counter-clockwise as seen
// from outside; both triangles take over that winding.
void addQuad(IndexedMesh& mesh, unsigned a, unsigned b, unsigned c, unsigned d)
{
    mesh.indices.append({a, b, c, a, c, d});
}

unsigned addVertex(IndexedMesh& mesh, float x, float y, float z)
{
    mesh.vertices.append(QVector3D(x, y, z));
    return unsigned(mesh.vertices.size() - 1);
}

void appendMesh(IndexedMesh& into, const IndexedMesh& part)
{
    // The part's indices count from its own first vertex, so the base is read before its vertices
    // are appended. Behind 8 vertices, index 3 becomes 11.
    const unsigned base = unsigned(into.vertices.size());
    into.vertices.append(part.vertices);
    for (unsigned i : part.indices)
        into.indices.append(base + i);
}

}  // namespace

IndexedMesh torus(float major, float minor, int around, int tube)
{
    IndexedMesh mesh;
    for (int i = 0; i < around; ++i) {
        const double u = 2.0 * M_PI * i / around;
        for (int j = 0; j < tube; ++j) {
            const double v = 2.0 * M_PI * j / tube;
            // The distance from the z axis: with major 10 and minor 2 it runs from 12 on the outer
            // side (v = 0) to 8 on the inner side (v = pi).
            const double ring = major + minor * std::cos(v);
            addVertex(mesh, float(ring * std::cos(u)), float(ring * std::sin(u)), float(minor * std::sin(v)));
        }
    }
    // Each step around owns `tube` consecutive vertices. The remainders lead the last step back to
    // the first, which closes both seams without duplicate vertices: with 32 steps, at(32, 0) is
    // vertex 0.
    const auto at = [&](int i, int j) { return unsigned((i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j)
            addQuad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
    return mesh;
}

IndexedMesh tSlab(float stemHalf, float stemHeight, float slabHalf, float slabThickness, float depth)
{
    // The profile in the xz plane, counter-clockwise seen from -y.
    const float top = stemHeight + slabThickness;
    // Corner i becomes vertex i on the front (y0) and 8 + i on the back (y1); the caps and sides
    // below rely on this numbering.
    const float profile[8][2] = {{-stemHalf, 0},         {stemHalf, 0},         {stemHalf, stemHeight},
                                 {slabHalf, stemHeight}, {slabHalf, top},       {-slabHalf, top},
                                 {-slabHalf, stemHeight}, {-stemHalf, stemHeight}};
    IndexedMesh mesh;
    const float y0 = -depth / 2;
    const float y1 = depth / 2;
    for (const auto& p : profile)
        addVertex(mesh, p[0], y0, p[1]);
    for (const auto& p : profile)
        addVertex(mesh, p[0], y1, p[1]);
    // Caps: the stem and the slab, the slab split at the stem's corners.
    const unsigned cap[6][3] = {{0, 1, 2}, {0, 2, 7}, {6, 7, 5}, {7, 2, 5}, {2, 4, 5}, {2, 3, 4}};
    for (const auto& t : cap) {
        mesh.indices.append({t[0], t[1], t[2]});
        // The back cap looks the other way, so two corners of each triangle change places.
        mesh.indices.append({8 + t[0], 8 + t[2], 8 + t[1]});
    }
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned j = (i + 1) % 8;
        addQuad(mesh, i, 8 + i, 8 + j, j);
    }
    return mesh;
}

// The four sides meet at the origin and look down and outwards, and the base closes the top. With
// half equal to height they slope at 45 degrees.
IndexedMesh invertedPyramid(float half, float height)
{
    IndexedMesh mesh;
    const unsigned apex = addVertex(mesh, 0, 0, 0);
    const unsigned a = addVertex(mesh, -half, -half, height);
    const unsigned b = addVertex(mesh, half, -half, height);
    const unsigned c = addVertex(mesh, half, half, height);
    const unsigned d = addVertex(mesh, -half, half, height);
    mesh.indices.append({apex, b, a, apex, c, b, apex, d, c, apex, a, d});
    addQuad(mesh, a, b, c, d);
    return mesh;
}

// Two separate shells. The inner one is reversed, so its volume is subtracted: outerHalf 10 and
// wall 2 enclose 20^3 - 16^3 = 3904. The wall must be above 0 and below outerHalf for the cavity
// to lie inside.
IndexedMesh hollowBox(float outerHalf, float wall)
{
    IndexedMesh mesh = MeshFileHelpers::cubeMesh(QVector3D(-outerHalf, -outerHalf, -outerHalf),
                                                 QVector3D(outerHalf, outerHalf, outerHalf));
    const float inner = outerHalf - wall;
    appendMesh(mesh, reversed(MeshFileHelpers::cubeMesh(QVector3D(-inner, -inner, -inner),
                                                        QVector3D(inner, inner, inner))));
    return mesh;
}

IndexedMesh bumpyShape(int facets, float r)
{
    IndexedMesh mesh = MeshFileHelpers::sphereMesh(facets, r);
    for (QVector3D& v : mesh.vertices) {
        const double len = v.length();
        if (len <= 0)
            continue;
        // Rounding can take the quotient just past 1, where acos would give NaN; hence the clamp.
        // A vertex at the centre has no direction and was skipped above.
        const double theta = std::acos(std::clamp(double(v.z()) / len, -1.0, 1.0));
        const double phi = std::atan2(double(v.y()), double(v.x()));
        // The factor stays between 0.77 and 1.23, so vertices move along their own ray and never
        // through the centre, and the triangles can stay as they are.
        const double bump = 1.0 + 0.16 * std::sin(3.0 * theta) * std::sin(2.0 * phi) +
                            0.07 * std::sin(7.0 * theta + 1.0) * std::cos(5.0 * phi);
        v *= float(bump);
    }
    return mesh;
}

IndexedMesh plate(float x, float y, float thick)
{
    return MeshFileHelpers::cubeMesh(QVector3D(-x / 2, -y / 2, -thick / 2), QVector3D(x / 2, y / 2, thick / 2));
}

IndexedMesh reversed(const IndexedMesh& mesh)
{
    IndexedMesh out = mesh;
    for (qsizetype t = 0; t + 2 < out.indices.size(); t += 3)
        std::swap(out.indices[t + 1], out.indices[t + 2]);
    return out;
}

// Sums a . (b x c), six times the signed volume of the tetrahedron from the origin to each
// triangle. On a closed mesh the parts outside cancel, wherever the origin lies. An outward cube
// of side 2 gives 48.
double signedVolume6(const IndexedMesh& mesh)
{
    double volume = 0;
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices[mesh.indices[t]];
        const QVector3D b = mesh.vertices[mesh.indices[t + 1]];
        const QVector3D c = mesh.vertices[mesh.indices[t + 2]];
        volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c)));
    }
    return volume;
}

}  // namespace SupportShapes
