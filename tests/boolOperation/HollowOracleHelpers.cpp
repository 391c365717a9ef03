/*
 * Builds test meshes and measures indexed meshes by two routes. Bounds, volume, area and sample
 * points come straight from the triangle list, while shell counts and distances go through a CGAL
 * surface mesh made from a soup. Shell counting takes the triangles as they are wound, whereas the
 * distance route reorients them first. Vertex indices are not range-checked, so they must be valid
 * on entry. Points from samplePoints can go to distancesTo, and its distances to spreadOf.
 */
#include "HollowOracleHelpers.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <random>

namespace HollowOracle {

namespace {

using OracleKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using OraclePoint = OracleKernel::Point_3;
using OracleMesh = CGAL::Surface_mesh<OraclePoint>;
using OraclePrimitive = CGAL::AABB_face_graph_triangle_primitive<OracleMesh>;
using OracleTree = CGAL::AABB_tree<CGAL::AABB_traits<OracleKernel, OraclePrimitive>>;

// Appends without clearing, so callers pass empty lists. Points keep their order and duplicates
// stay unwelded, which lets the face indices carry over unchanged.
void soupOf(const hollowing::IndexedMesh& mesh, std::vector<OraclePoint>& points,
            std::vector<std::array<std::size_t, 3>>& faces)
{
    for (const auto& v : mesh.vertices)
        points.emplace_back(v[0], v[1], v[2]);
    for (const auto& f : mesh.faces)
        faces.push_back({std::size_t(f[0]), std::size_t(f[1]), std::size_t(f[2])});
}

// On false, out is untouched. The check comes first because the conversion requires a manifold,
// consistently wound soup; two triangles running along a shared edge in the same direction are
// enough to fail it.
bool meshOf(const hollowing::IndexedMesh& mesh, OracleMesh& out)
{
    std::vector<OraclePoint> points;
    std::vector<std::array<std::size_t, 3>> faces;
    soupOf(mesh, points, faces);
    if (!CGAL::Polygon_mesh_processing::is_polygon_soup_a_polygon_mesh(faces))
        return false;
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, faces, out);
    return true;
}

QVector3D at(const hollowing::IndexedMesh& mesh, std::int32_t v)
{
    const auto& p = mesh.vertices[std::size_t(v)];
    return QVector3D(p[0], p[1], p[2]);
}

}  // namespace

hollowing::IndexedMesh toHollowMesh(const MeshFileHelpers::IndexedMesh& mesh)
{
    hollowing::IndexedMesh out;
    for (const QVector3D& v : mesh.vertices)
        out.vertices.push_back({v.x(), v.y(), v.z()});
    // The bound drops an incomplete last triangle: seven indices give triangles at 0 and 3, and
    // the seventh is ignored.
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3)
        out.faces.push_back({std::int32_t(mesh.indices[t]), std::int32_t(mesh.indices[t + 1]),
                             std::int32_t(mesh.indices[t + 2])});
    return out;
}

MeshFileHelpers::IndexedMesh toFixtureMesh(const hollowing::IndexedMesh& mesh)
{
    MeshFileHelpers::IndexedMesh out;
    for (const auto& v : mesh.vertices)
        out.vertices.append(QVector3D(v[0], v[1], v[2]));
    for (const auto& f : mesh.faces)
        for (std::int32_t c : f)
            out.indices.append(unsigned(c));
    return out;
}

// Coinciding vertices of a and b are not merged. With 8 vertices in a, face (0, 1, 2) of b becomes
// (8, 9, 10).
hollowing::IndexedMesh joined(const hollowing::IndexedMesh& a, const hollowing::IndexedMesh& b)
{
    hollowing::IndexedMesh out = a;
    const auto offset = std::int32_t(a.vertices.size());
    out.vertices.insert(out.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (const auto& f : b.faces)
        out.faces.push_back({f[0] + offset, f[1] + offset, f[2] + offset});
    return out;
}

hollowing::IndexedMesh tessellatedBox(const QVector3D& lo, const QVector3D& hi, int n)
{
    // Each vertex on a lattice of (n + 1)^3 points, kept only on the surface.
    hollowing::IndexedMesh mesh;
    // A slot holds -1 until a side first asks for it. Sides that meet at an edge then get the same
    // vertex number, which welds the box. For n = 2, 26 of the 27 slots are filled.
    std::vector<std::int32_t> number(std::size_t((n + 1) * (n + 1) * (n + 1)), -1);
    auto vertex = [&](int i, int j, int k) {
        std::int32_t& slot = number[std::size_t((i * (n + 1) + j) * (n + 1) + k)];
        if (slot < 0) {
            slot = std::int32_t(mesh.vertices.size());
            const QVector3D size = hi - lo;
            mesh.vertices.push_back({lo.x() + size.x() * float(i) / float(n), lo.y() + size.y() * float(j) / float(n),
                                     lo.z() + size.z() * float(k) / float(n)});
        }
        return slot;
    };
    // Side `axis` at lattice coordinate `level`, outward when `positive`.
    auto side = [&](int axis, int level, bool positive) {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                auto corner = [&](int u, int v) {
                    int c[3];
                    c[axis] = level;
                    // The other two axes follow cyclically, so u, v and axis form a right-handed
                    // frame and p0, p1, p2 turn counterclockwise seen from the positive end of
                    // axis. The side at level 0 needs the opposite order.
                    c[(axis + 1) % 3] = u;
                    c[(axis + 2) % 3] = v;
                    return vertex(c[0], c[1], c[2]);
                };
                const std::int32_t p0 = corner(a, b), p1 = corner(a + 1, b), p2 = corner(a + 1, b + 1),
                                   p3 = corner(a, b + 1);
                if (positive) {
                    mesh.faces.push_back({p0, p1, p2});
                    mesh.faces.push_back({p0, p2, p3});
                } else {
                    mesh.faces.push_back({p0, p2, p1});
                    mesh.faces.push_back({p0, p3, p2});
                }
            }
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        side(axis, n, true);
        side(axis, 0, false);
    }
    return mesh;
}

Box boundsOf(const hollowing::IndexedMesh& mesh)
{
    // Starting inverted lets the first corner replace both ends. A mesh without faces returns this
    // inverted box, and vertices that no face uses do not count.
    Box box{QVector3D(1e30f, 1e30f, 1e30f), QVector3D(-1e30f, -1e30f, -1e30f)};
    for (const auto& f : mesh.faces) {
        for (std::int32_t c : f) {
            const QVector3D p = at(mesh, c);
            for (int k = 0; k < 3; ++k) {
                box.lo[k] = std::min(box.lo[k], p[k]);
                box.hi[k] = std::max(box.hi[k], p[k]);
            }
        }
    }
    return box;
}

// Sums the signed tetrahedra between the origin and each triangle. Only for a closed mesh is the
// result independent of the origin; outward shells count positive and inward-facing cavity walls
// subtract.
double signedVolume(const hollowing::IndexedMesh& mesh)
{
    double sum = 0;
    for (const auto& f : mesh.faces) {
        const QVector3D a = at(mesh, f[0]), b = at(mesh, f[1]), c = at(mesh, f[2]);
        sum += double(a.x()) * (double(b.y()) * c.z() - double(b.z()) * c.y()) -
               double(a.y()) * (double(b.x()) * c.z() - double(b.z()) * c.x()) +
               double(a.z()) * (double(b.x()) * c.y() - double(b.y()) * c.x());
    }
    return sum / 6.0;
}

double area(const hollowing::IndexedMesh& mesh)
{
    double sum = 0;
    for (const auto& f : mesh.faces) {
        const QVector3D a = at(mesh, f[0]), b = at(mesh, f[1]), c = at(mesh, f[2]);
        sum += 0.5 * double(QVector3D::crossProduct(b - a, c - a).length());
    }
    return sum;
}

Shells shellsOf(const hollowing::IndexedMesh& mesh)
{
    Shells shells;
    OracleMesh cgal;
    // A rejected soup reports the defaults, not closed and zero shells. An open but consistently
    // wound surface passes, so its components are counted although closedAndOriented is false.
    if (!meshOf(mesh, cgal))
        return shells;
    shells.closedAndOriented = CGAL::is_closed(cgal);
    auto components = cgal.add_property_map<OracleMesh::Face_index, std::size_t>("f:component", 0).first;
    shells.count = int(CGAL::Polygon_mesh_processing::connected_components(cgal, components));
    return shells;
}

std::vector<double> distancesTo(const hollowing::IndexedMesh& surface, const std::vector<QVector3D>& points)
{
    OracleMesh cgal;
    std::vector<OraclePoint> soupPoints;
    std::vector<std::array<std::size_t, 3>> faces;
    soupOf(surface, soupPoints, faces);
    // Surfaces that meshOf rejects are accepted here: orientation may reverse triangles and
    // duplicate points, but neither moves the surface, so distances are unaffected.
    CGAL::Polygon_mesh_processing::orient_polygon_soup(soupPoints, faces);
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(soupPoints, faces, cgal);
    OracleTree tree(faces.empty() ? cgal.faces_end() : cgal.faces_begin(), cgal.faces_end(), cgal);
    tree.accelerate_distance_queries();
    std::vector<double> out;
    out.reserve(points.size());
    for (const QVector3D& p : points)
        out.push_back(std::sqrt(tree.squared_distance(OraclePoint(p.x(), p.y(), p.z()))));
    return out;
}

std::vector<QVector3D> samplePoints(const hollowing::IndexedMesh& surface, int count)
{
    std::vector<double> cumulative;
    double total = 0;
    for (const auto& f : surface.faces) {
        const QVector3D a = at(surface, f[0]), b = at(surface, f[1]), c = at(surface, f[2]);
        total += 0.5 * double(QVector3D::crossProduct(b - a, c - a).length());
        cumulative.push_back(total);
    }
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> pick(0.0, total);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<QVector3D> points;
    for (int i = 0; i < count && total > 0; ++i) {
        // Running areas make the choice of face proportional to its area: areas 1 and 3 accumulate
        // to 1 and 4, and a pick of 2.5 lands on the second face.
        const auto face = std::size_t(std::lower_bound(cumulative.begin(), cumulative.end(), pick(random)) -
                                      cumulative.begin());
        const auto& f = surface.faces[std::min(face, surface.faces.size() - 1)];
        double u = unit(random), v = unit(random);
        // u and v cover a parallelogram of twice the triangle's area, and folding the far half
        // back keeps the points uniform: (0.8, 0.6) becomes (0.2, 0.4).
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        const QVector3D a = at(surface, f[0]), b = at(surface, f[1]), c = at(surface, f[2]);
        points.push_back(a + float(u) * (b - a) + float(v) * (c - a));
    }
    return points;
}

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.min = values.front();
    spread.max = values.back();
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    spread.median = values[values.size() / 2];
    return spread;
}

}  // namespace HollowOracle
