/*
 * Converts model data to CGAL surface meshes and back, and extends an open surface down to a flat
 * base height. Input with flaws goes through a polygon soup that is repaired, oriented and rebuilt
 * as a mesh. For the base, surfaceMeshToModelData rebuilds the mesh, writes it to the model data,
 * finds the longest border loop and appends up to three bands of triangles, each starting from the
 * ring the last one left. Those bands go into the model data only; the mesh keeps its open border.
 * Loop indices are used on both, so the two must number their vertices alike.
 */
#include "boolOperation/OrvoMeshConverters.h"

#include "boolOperation/OrvoMeshInput.h"
#include "scene/OrvoModelData.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>

#include <QLoggingCategory>

#include <cmath>

// The category starts at info level, so the debug lines below print only when a logging rule turns
// them on.
Q_LOGGING_CATEGORY(lcMeshConverters, "kestova.boolOperation.convert", QtInfoMsg)

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using ConverterPolygon = std::vector<std::size_t>;
using ConverterPolygons = std::vector<ConverterPolygon>;
using ConverterPoints = std::vector<OrvoCgalPoint>;

// Merges equal points, drops degenerate polygons, orients the soup (points
// are duplicated at non-manifold vertices) and builds the mesh from it.
void rebuildFromSoup(ConverterPoints& points, ConverterPolygons& polygons, OrvoCgalMesh& mesh)
{
    // Cleared first because the soup is added to whatever the mesh holds. An emptied soup
    // therefore leaves an empty mesh, with no other sign to the caller.
    mesh.clear();
    PMP::repair_polygon_soup(points, polygons);
    // The kernel's orientation never returns on a soup the repair emptied
    // (every triangle had a repeated corner): such a soup is no mesh.
    if (polygons.empty())
        return;
    PMP::orient_polygon_soup(points, polygons);
    PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
}

OrvoCgalPoint converterPoint(const QVector3D& v)
{
    return OrvoCgalPoint(double(v.x()), double(v.y()), double(v.z()));
}

QVector3D converterVector(const OrvoCgalPoint& p)
{
    return QVector3D(float(p.x()), float(p.y()), float(p.z()));
}

bool closedWithoutStrayVertices(const OrvoCgalMesh& mesh)
{
    // A vertex without faces does not show up in the border test below, so it is looked for
    // separately.
    for (OrvoCgalMesh::Vertex_index v : mesh.vertices()) {
        if (mesh.is_isolated(v))
            return false;
    }
    for (OrvoCgalMesh::Halfedge_index h : mesh.halfedges()) {
        if (mesh.is_border(h))
            return false;
    }
    return true;
}

// The perpendicular of a planar direction, turned by -90 degrees about z and
// made unit; a direction of no length gives none.
QVector3D converterPerpendicular(double dx, double dy)
{
    double ux = dy;
    double uy = -dx;
    const double squared = ux * ux + uy * uy;
    if (squared <= 1e-12)
        return QVector3D();
    // A direction that is already unit length skips the division. Example: (3, 4) turns to (4,
    // -3), squared length 25, and becomes (0.8, -0.6).
    if (std::abs(squared - 1.0) > 1e-12) {
        const double length = std::sqrt(squared);
        ux /= length;
        uy /= length;
    }
    return QVector3D(float(ux), float(uy), 0.0f);
}

// Twice the signed area of the triangle in the xy plane, positive when c lies left of the line
// from a to b. For (0,0), (2,0), (0,1) it is 2 * 1 - 0 * 0 = 2. z is ignored.
double orientation2d(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    return (double(b.x()) - a.x()) * (double(c.y()) - a.y()) - (double(b.y()) - a.y()) * (double(c.x()) - a.x());
}

bool segmentsMeet(const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& d)
{
    // Each segment's ends must lie on opposite sides of the other's line, or on it, which makes
    // one product zero or negative.
    return orientation2d(a, b, c) * orientation2d(a, b, d) <= 0.0 && orientation2d(c, d, a) * orientation2d(c, d, b) <= 0.0;
}

// Whether the ring's newest point turns back on the step before it or its
// segment crosses an earlier one (the two segments before it aside).
bool ringPointFolds(const std::vector<QVector3D>& ring)
{
    const std::size_t r = ring.size() - 1;
    if (r < 2)
        return false;
    const QVector3D before = ring[r - 1] - ring[r - 2];
    const QVector3D step = ring[r] - ring[r - 1];
    // A negative dot product means a turn of more than 90 degrees, seen from above.
    if (double(before.x()) * step.x() + double(before.y()) * step.y() < 0.0)
        return true;
    // With r = 4 only segment 0-1 is tested against the newest one, 3-4; with r = 3 there is none
    // to test.
    for (std::size_t j = 0; j + 3 < r; ++j) {
        if (segmentsMeet(ring[j], ring[j + 1], ring[r - 1], ring[r]))
            return true;
    }
    return false;
}

void appendTriangle(QList<unsigned int>& indices, int a, int b, int c)
{
    indices << unsigned(a) << unsigned(b) << unsigned(c);
}

}  // namespace

// Sends every triangle through the soup repair, so mesh vertices need not keep the data's
// numbering. True says only that the data was usable: the mesh can still be empty if the repair
// left no triangle.
bool modelDataToPolygonSoupMesh(const OrvoModelData& data, OrvoCgalMesh& mesh, const QMatrix4x4& matrix)
{
    mesh.clear();
    // Has to stay ahead of the lines below, which dereference both arrays without a check.
    if (!OrvoMeshInput::isUsable(data))
        return false;
    const OrvoModelData::VertexList& vertices = *data.vertexArrayShared();
    const OrvoModelData::IndexList& indices = *data.indexArrayShared();
    const bool identity = matrix.isIdentity();
    ConverterPoints points;
    points.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices)
        points.push_back(converterPoint(identity ? v : matrix.map(v)));
    ConverterPolygons polygons;
    polygons.reserve(std::size_t(indices.size() / 3));
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3)
        polygons.push_back({indices[t], indices[t + 1], indices[t + 2]});
    rebuildFromSoup(points, polygons, mesh);
    return true;
}

// Tries the data's own connectivity first and keeps the result if it is closed and complete, which
// also keeps the vertex numbering. Otherwise it falls back to the soup repair, which may renumber,
// merge or duplicate vertices.
bool modelDataToSurfaceMesh(const OrvoModelData& data, OrvoCgalMesh& mesh)
{
    mesh.clear();
    if (!OrvoMeshInput::isUsable(data))
        return false;
    const OrvoModelData::VertexList& vertices = *data.vertexArrayShared();
    const OrvoModelData::IndexList& indices = *data.indexArrayShared();
    const auto triangles = std::size_t(indices.size() / 3);
    // A closed triangle mesh has three edges per triangle, each shared by two: 12 triangles give
    // 18 edges, and 21 are reserved.
    mesh.reserve(OrvoCgalMesh::size_type(vertices.size()), OrvoCgalMesh::size_type(3 * triangles / 2 + 3),
                 OrvoCgalMesh::size_type(triangles));
    ConverterPoints points;
    points.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices) {
        points.push_back(converterPoint(v));
        // Added in the data's order to a cleared mesh, so that vertex index a below is the data's
        // vertex a.
        mesh.add_vertex(points.back());
    }
    ConverterPolygons accepted;
    accepted.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const unsigned a = indices[qsizetype(3 * t)], b = indices[qsizetype(3 * t + 1)],
                       c = indices[qsizetype(3 * t + 2)];
        // A skipped triangle makes the accepted count fall short, which forces the soup route
        // below.
        if (a == b || b == c || a == c)
            continue;
        // The mesh refuses a face that would break its manifold structure and returns the null
        // face. A refused triangle is not in the soup for the rebuild either.
        const OrvoCgalMesh::Face_index f =
            mesh.add_face(OrvoCgalMesh::Vertex_index(a), OrvoCgalMesh::Vertex_index(b), OrvoCgalMesh::Vertex_index(c));
        if (f != OrvoCgalMesh::null_face())
            accepted.push_back({a, b, c});
    }
    // A welded, closed mesh whose every triangle was taken gains nothing
    // from the soup repair: it would rebuild the same mesh.
    if (accepted.size() == triangles && closedWithoutStrayVertices(mesh))
        return true;
    rebuildFromSoup(points, accepted, mesh);
    return true;
}

void surfaceMeshToDrawable(const OrvoCgalMesh& mesh, OrvoModelData& data)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create();
    vertices->reserve(qsizetype(mesh.number_of_vertices()));
    indices->reserve(3 * qsizetype(mesh.number_of_faces()));
    // Sized by num_vertices, which also counts removed slots, while number_of_vertices counts live
    // ones. With slot 1 of three removed, vertex 0 stays 0 and vertex 2 becomes 1.
    std::vector<unsigned int> renumbered(mesh.num_vertices(), 0u);
    for (OrvoCgalMesh::Vertex_index v : mesh.vertices()) {
        renumbered[std::size_t(v)] = unsigned(vertices->size());
        vertices->append(converterVector(mesh.point(v)));
    }
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        // Writes one index per corner, so the faces must be triangles for the list to read in
        // threes.
        for (OrvoCgalMesh::Halfedge_index h : CGAL::halfedges_around_face(mesh.halfedge(f), mesh))
            indices->append(renumbered[std::size_t(mesh.target(h))]);
    }
    // One flag for each index, all at their default: the mesh carries no picks to take over.
    picked->resize(indices->size());
    data.setVertexArray(vertices);
    data.setIndexArray(indices);
    data.setPickedFlags(picked);
}

// Longest means most border edges, not greatest length; on a tie the first cycle found stays. The
// loop is appended to out, which the caller passes empty, and its first vertex is not repeated at
// the end. False means there is no border or the step limit was reached.
bool findLongestBorderLoop(OrvoModelDataToOffFormat* /*worker*/, const OrvoCgalMesh& mesh, std::vector<int>& out)
{
    std::vector<OrvoCgalMesh::Halfedge_index> cycles;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(cycles));
    if (cycles.empty())
        return false;
    OrvoCgalMesh::Halfedge_index longest = cycles.front();
    std::size_t longestLength = 0;
    for (OrvoCgalMesh::Halfedge_index h : cycles) {
        const std::size_t length = CGAL::halfedges_around_face(h, mesh).size();
        if (length > longestLength) {
            longest = h;
            longestLength = length;
        }
    }
    // From the cycle halfedge's target back along the border: each step goes
    // to the source of the halfedge that ends at the current vertex.
    constexpr int kMaxSteps = 1000000;
    // A border halfedge runs against the edge of the face beside it, so walking backwards lists
    // the loop in that face's direction. The bands use each loop edge reversed and so face the
    // same way as the surface. For a border A to B to C, starting at the halfedge from A to B, the
    // result is B, A, C.
    OrvoCgalMesh::Halfedge_index h = longest;
    out.push_back(int(mesh.target(h)));
    for (int step = 0; step < kMaxSteps; ++step) {
        const OrvoCgalMesh::Vertex_index previous = mesh.source(h);
        if (previous == mesh.target(longest))
            return true;
        out.push_back(int(previous));
        h = mesh.prev(h);
    }
    return false;
}

// Gathers the loop into stretches a little longer than step and sets one ring point for each,
// lowered by drop and moved sideways by up to one unit. Each stretch fans out to its ring point,
// and neighbouring ring points are joined. base is the index the first new vertex will get in the
// model data, so ring point r is base + r.
void closeBorderLoopPass(OrvoModelDataToOffFormat* /*worker*/, const OrvoCgalMesh& mesh, bool /*unused*/,
                         QList<QVector3D>& newVertices, QList<unsigned int>& newIndices, std::vector<int>& nextRing,
                         const std::vector<int>& loop, int base, int step, int drop, const QVector3D* /*normal*/)
{
    const int n = int(loop.size());
    const auto at = [&](int k) { return converterVector(mesh.point(OrvoCgalMesh::Vertex_index(loop[std::size_t(k)]))); };
    const QList<QVector3D> keptVertices = newVertices;
    const QList<unsigned int> keptIndices = newIndices;
    const std::vector<int> keptRing = nextRing;
    std::vector<QVector3D> ring;
    QList<unsigned int> triangles;
    int r = 0;
    int start = 0;
    int removals = 0;
    float length = 0.0f;
    QVector3D sum;
    int summed = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const QVector3D p = at(k);
        const QVector3D q = at(k + 1);
        const double dx = double(p.x()) - q.x(), dy = double(p.y()) - q.y();
        // Only the length seen from above counts. With step 2 and edges of length 1, the third
        // edge brings it to 3 and ends the stretch, so points 0 to 2 are averaged and the next
        // stretch starts at 3.
        length += float(std::sqrt(dx * dx + dy * dy));
        sum += p;
        ++summed;
        if (!(length > float(step)))
            continue;
        const QVector3D mean = sum / float(summed);
        const QVector3D from = ring.empty() ? at(start) : ring.back();
        const QVector3D towards = ring.empty() ? p : mean;
        // The first ring point has no predecessor, so its direction comes from the loop itself. If
        // its stretch is a single edge, p is the start point, the direction has no length and the
        // point is not moved sideways.
        const QVector3D u = converterPerpendicular(double(towards.x()) - from.x(), double(towards.y()) - from.y());
        ring.push_back(QVector3D(mean.x() + u.x(), mean.y() + u.y(), mean.z() - float(drop)));
        newVertices.append(ring.back());
        nextRing.push_back(base + r);
        bool removed = false;
        // At most five points in a row are taken out; a sixth is kept even if it folds, so the
        // ring cannot stall. The fold test needs three points, so a removal leaves at least two in
        // the ring.
        if (ringPointFolds(ring) && removals < 5) {
            removed = true;
            qCDebug(lcMeshConverters) << "cccccccc" << ring.back() << r;
            ring.pop_back();
            newVertices.removeLast();
            nextRing.pop_back();
            // Steps back so that base + r below names the ring point kept before; the increment at
            // the end of the pass then reuses the freed number.
            --r;
            ++removals;
        } else {
            removals = 0;
        }
        // A point taken out again leaves its stretch of the loop to the ring
        // point before it, which is already joined to the ring.
        if (r > 0 && !removed)
            appendTriangle(triangles, loop[std::size_t(start)], base + r - 1, base + r);
        for (int j = start; j <= k; ++j)
            appendTriangle(triangles, loop[std::size_t(j + 1)], loop[std::size_t(j)], base + r);
        // The last stretch ended exactly at the loop's end: join the closing edge and the ring's
        // first point here. start then becomes n - 1, which skips the remainder block after the
        // loop, so the ring is closed only once.
        if (k == n - 2) {
            appendTriangle(triangles, loop[0], loop[std::size_t(k + 1)], base + r);
            appendTriangle(triangles, loop[0], base + r, base);
        }
        ++r;
        start = k + 1;
        sum = QVector3D();
        summed = 0;
        length = 0.0f;
    }
    if (ring.empty()) {
        // Too short a loop for one ring point: the pass adds nothing.
        newVertices = keptVertices;
        newIndices = keptIndices;
        nextRing = keptRing;
        return;
    }
    // Loop points left over from a stretch that never exceeded step share one last ring point. At
    // least one was summed since start, so the division is defined.
    if (start <= n - 2) {
        const int k = n - 2;
        const QVector3D mean = sum / float(summed);
        // The direction runs from the last ring point towards the first, the gap this point has to
        // bridge.
        const QVector3D u = converterPerpendicular(double(ring.front().x()) - ring.back().x(),
                                                   double(ring.front().y()) - ring.back().y());
        newVertices.append(QVector3D(mean.x() + u.x(), mean.y() + u.y(), mean.z() - float(drop)));
        nextRing.push_back(base + r);
        // The last ring point joins the one before it, so that no gap is left
        // between the ring and the loop.
        appendTriangle(triangles, loop[std::size_t(start)], base + r - 1, base + r);
        for (int j = start; j <= k; ++j)
            appendTriangle(triangles, loop[std::size_t(j + 1)], loop[std::size_t(j)], base + r);
        appendTriangle(triangles, loop[0], loop[std::size_t(k + 1)], base + r);
        appendTriangle(triangles, loop[0], base + r, base);
    }
    newIndices += triangles;
}

// Builds a straight wall with one new vertex below each loop vertex, either lowered by offset or
// set to flatZ. Positions come from the model data, because after the first band the loop can name
// vertices the mesh does not have.
void extrudeBorderToBase(OrvoModelDataToOffFormat* /*worker*/, const QList<QVector3D>& modelVertices,
                         QList<QVector3D>& newVertices, QList<unsigned int>& newIndices, std::vector<int>& nextRing,
                         const std::vector<int>& loop, int base, int offset, bool lower, float flatZ)
{
    const int n = int(loop.size());
    for (int i = 0; i < n; ++i) {
        const QVector3D& p = modelVertices[loop[std::size_t(i)]];
        const int v = base + i;
        newVertices.append(QVector3D(p.x(), p.y(), lower ? p.z() - float(offset) : flatZ));
        nextRing.push_back(v);
        if (i > 0) {
            // Two triangles fill each quad. With base 100 and i = 1 they are (100, loop 1, loop 0)
            // and (100, 101, loop 1); a loop of four gives eight in all, the last two closing the
            // wall.
            appendTriangle(newIndices, v - 1, loop[std::size_t(i)], loop[std::size_t(i - 1)]);
            appendTriangle(newIndices, v - 1, v, loop[std::size_t(i)]);
        }
        if (i == n - 1) {
            appendTriangle(newIndices, v, loop[0], loop[std::size_t(i)]);
            appendTriangle(newIndices, v, base, loop[0]);
        }
    }
}

namespace {

// Appends one pass's vertices and triangles to the model data.
void appendPass(OrvoModelData& data, const QList<QVector3D>& vertices, const QList<unsigned int>& indices)
{
    // Builds new lists and sets them on the data instead of growing the shared ones, so whoever
    // still holds the old arrays sees no change.
    auto allVertices = QSharedPointer<OrvoModelData::VertexList>::create(*data.vertexArrayShared());
    auto allIndices = QSharedPointer<OrvoModelData::IndexList>::create(*data.indexArrayShared());
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create();
    if (const OrvoModelData::PickedList* kept = data.pickedArray())
        *picked = *kept;
    *allVertices += vertices;
    *allIndices += indices;
    // Old flags keep their places, as triangles are only added at the end; the new indices get
    // default flags.
    picked->resize(allIndices->size());
    data.setVertexArray(allVertices);
    data.setIndexArray(allIndices);
    data.setPickedFlags(picked);
}

}  // namespace

// Consumes the soup: points and polygons are changed on the way. The data is written from the
// freshly rebuilt mesh, which has no removed slots, so both number their vertices alike, as the
// border bands need.
void soupToScanMesh(std::vector<OrvoCgalPoint>& points, std::vector<std::vector<std::size_t>>& polygons,
                    OrvoCgalMesh& mesh, OrvoModelData& data)
{
    qCDebug(lcMeshConverters) << "hhhhhhhhhhhhhhhh";
    PMP::merge_duplicate_polygons_in_polygon_soup(points, polygons);
    rebuildFromSoup(points, polygons, mesh);
    qCDebug(lcMeshConverters) << "hhhhhhhhhhhhhhhh1" << mesh.number_of_faces();
    surfaceMeshToDrawable(mesh, data);
}

// Appends a sloped band, a wall lowered by drop and a wall down to flatZ. With cutZ 10, drop 2 and
// baseHeight 5, flatZ is 3, and a border at 10 goes to 8, 6 and 3. When drop is at least
// baseHeight, the second pass goes straight to flatZ and is the last.
bool closeLongestBorderToBase(OrvoModelDataToOffFormat* worker, const OrvoCgalMesh& mesh, OrvoModelData& data,
                              float cutZ, float baseHeight, bool unused, QVector3D* normal, int drop, int step)
{
    std::vector<int> loop;
    if (!findLongestBorderLoop(worker, mesh, loop))
        return false;
    const float flatZ = cutZ - float(drop) - baseHeight;
    for (int pass = 0; pass < 3; ++pass) {
        QList<QVector3D> vertices;
        QList<unsigned int> indices;
        std::vector<int> ring;
        // Read anew in each pass, since the pass before has enlarged the vertex array.
        const int base = int(data.vertexArrayShared()->size());
        if (pass == 0) {
            closeBorderLoopPass(worker, mesh, unused, vertices, indices, ring, loop, base, step, drop, normal);
            // Without a ring the loop stays as it is, and the walls start at the border itself.
            if (ring.empty())
                continue;
        } else {
            const bool flat = pass == 2 || float(drop) >= baseHeight;
            extrudeBorderToBase(worker, *data.vertexArrayShared(), vertices, indices, ring, loop, base, drop, !flat,
                                flatZ);
        }
        appendPass(data, vertices, indices);
        // The ring runs in the loop's direction, so the next band faces the same way.
        loop = ring;
        if (pass == 1 && float(drop) >= baseHeight)
            break;
    }
    return true;
}

// Takes the mesh apart into a soup and rebuilds it, so vertex indices held from before the call
// are void. False means no border loop could be followed; the data has been filled with the
// surface by then.
bool surfaceMeshToModelData(OrvoModelDataToOffFormat* worker, OrvoCgalMesh& mesh, OrvoModelData& data, float cutZ,
                            float baseHeight, bool unused, QVector3D* normal, int drop, int step)
{
    ConverterPoints points;
    ConverterPolygons polygons;
    std::vector<std::size_t> renumbered(mesh.num_vertices(), 0);
    for (OrvoCgalMesh::Vertex_index v : mesh.vertices()) {
        renumbered[std::size_t(v)] = points.size();
        points.push_back(mesh.point(v));
    }
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        ConverterPolygon polygon;
        for (OrvoCgalMesh::Halfedge_index h : CGAL::halfedges_around_face(mesh.halfedge(f), mesh))
            polygon.push_back(renumbered[std::size_t(mesh.target(h))]);
        polygons.push_back(std::move(polygon));
    }
    soupToScanMesh(points, polygons, mesh, data);
    return closeLongestBorderToBase(worker, mesh, data, cutZ, baseHeight, unused, normal, drop, step);
}

// Gives a repaired copy with the matrix already applied to its vertices. If the source is not
// usable, out is left untouched.
bool OrvoMeshInput::repairedCopy(const OrvoModelData& source, const QMatrix4x4& matrix, OrvoModelData& out)
{
    OrvoCgalMesh mesh;
    if (!modelDataToPolygonSoupMesh(source, mesh, matrix))
        return false;
    surfaceMeshToDrawable(mesh, out);
    return true;
}
