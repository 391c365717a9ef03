/*
 * Simplifies a triangle mesh by collapsing edges whose quadric error stays within the lossless
 * limit. Each vertex sums the squared-distance quadrics of the planes around it, and an edge's
 * error is that of both sums at the best merged point. Each pass drops the triangles deleted
 * before, rebuilds the vertex-to-triangle references and collapses what it can; the passes end
 * when one deletes nothing or their limit is reached. Vertices and faces are overwritten during
 * the passes and packed only at the end, so until then the mesh still holds dead entries.
 */
#include "boolOperation/QuadricSimplifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hollowing {

namespace {

// Error of the symmetric quadric at a point.
double quadricErrorAt(const double* q, double x, double y, double z)
{
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

// Determinant of the 3 x 3 matrix whose entries are the quadric's elements a..i, row by row.
double quadricDet(const double* q, int a, int b, int c, int d, int e, int f, int g, int h, int i)
{
    // The arguments are positions in the ten stored coefficients, not values; a symmetric entry is
    // named twice, as 1 is in 0, 1, 2, 1, 4, 5, 2, 5, 7.
    return q[a] * q[e] * q[i] + q[c] * q[d] * q[h] + q[b] * q[f] * q[g] - q[c] * q[e] * q[g] -
           q[a] * q[f] * q[h] - q[b] * q[d] * q[i];
}

struct SimplifierVec
{
    double x, y, z;
};

SimplifierVec simplifierNormalised(SimplifierVec v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back as zero, which the callers rely on: a face without area gets a zero
    // normal and adds nothing to the quadrics.
    if (length > 0.0)
        return {v.x / length, v.y / length, v.z / length};
    return v;
}

SimplifierVec simplifierCross(const SimplifierVec& a, const SimplifierVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double simplifierDot(const SimplifierVec& a, const SimplifierVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Within this of the smallest error, a candidate ties with the best.
constexpr double kCandidateTie = 1e-8;
// Below this the quadric's 3 x 3 part cannot be inverted reliably.
constexpr double kSingularDeterminant = 1e-8;
// A collapse must not make two edges of a neighbour nearly parallel...
constexpr double kParallelEdges = 0.999;
// ...nor turn a neighbour's normal further than this cosine allows.
constexpr double kMinNormalAgreement = 0.2;

}  // namespace

QuadricSimplifier::QuadricSimplifier(IndexedMesh& mesh) : m_mesh(mesh)
{
    m_triangles.resize(mesh.faces.size());
    for (std::size_t i = 0; i < m_triangles.size(); ++i) {
        m_triangles[i] = Triangle{};
        // The face number is stored because updateMesh erases entries, after which a triangle's
        // place in the list no longer equals its face's.
        m_triangles[i].face = i;
    }
    m_vertices.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        m_vertices[i] = Vertex{};
        m_vertices[i].index = i;
    }
}

QuadricSimplifier::Point QuadricSimplifier::position(std::int32_t v) const
{
    const IndexedMesh::Vertex& p = m_mesh.vertices[std::size_t(v)];
    return {double(p[0]), double(p[1]), double(p[2])};
}

double QuadricSimplifier::edgeError(std::int32_t i0, std::int32_t i1, Point& target) const
{
    const Vertex& v0 = m_vertices[std::size_t(i0)];
    const Vertex& v1 = m_vertices[std::size_t(i1)];
    double q[10];
    for (int k = 0; k < 10; ++k)
        q[k] = v0.q.m[k] + v1.q.m[k];
    const bool border = v0.border && v1.border;
    const double det = quadricDet(q, 0, 1, 2, 1, 4, 5, 2, 5, 7);
    // Cramer's rule finds the point where the error is smallest. For the planes x = 1, y = 2 and z
    // = 3 the determinant is 1 and the result (1, 2, 3) with error 0. Flat or straight
    // surroundings give a determinant near 0, and an edge between two border vertices is kept to
    // the candidates below.
    if (std::abs(det) >= kSingularDeterminant && !border) {
        target.x = -1.0 / det * quadricDet(q, 1, 2, 3, 4, 5, 6, 5, 7, 8);
        target.y = 1.0 / det * quadricDet(q, 0, 2, 3, 1, 5, 6, 2, 7, 8);
        target.z = -1.0 / det * quadricDet(q, 0, 1, 3, 1, 4, 6, 2, 5, 8);
        return quadricErrorAt(q, target.x, target.y, target.z);
    }
    const IndexedMesh::Vertex& a = m_mesh.vertices[std::size_t(i0)];
    const IndexedMesh::Vertex& b = m_mesh.vertices[std::size_t(i1)];
    const Point candidates[3] = {
        position(i0),
        position(i1),
        {double((a[0] + b[0]) * 0.5f), double((a[1] + b[1]) * 0.5f), double((a[2] + b[2]) * 0.5f)},
    };
    double errors[3];
    for (int k = 0; k < 3; ++k)
        errors[k] = quadricErrorAt(q, candidates[k].x, candidates[k].y, candidates[k].z);
    const double best = std::min({errors[0], errors[1], errors[2]});
    // The last tied candidate wins. On a flat area all three errors are about 0, so the midpoint
    // is taken rather than an end.
    for (int k = 0; k < 3; ++k)
        if (std::abs(errors[k] - best) <= kCandidateTie)
            target = candidates[k];
    return best;
}

void QuadricSimplifier::setEdgeErrors(Triangle& t)
{
    const IndexedMesh::Face& f = faceOf(t);
    Point unused{};
    // err[j] belongs to the edge from corner j to the next one, the numbering collapseFirstEdge
    // relies on. The point is thrown away here and worked out again at the collapse.
    for (int j = 0; j < 3; ++j)
        t.err[j] = edgeError(f[j], f[(j + 1) % 3], unused);
    t.err[3] = std::min({t.err[0], t.err[1], t.err[2]});
}

void QuadricSimplifier::initQuadricsAndNormals()
{
    for (Vertex& v : m_vertices)
        v.q = Quadric{};
    for (Triangle& t : m_triangles) {
        const IndexedMesh::Face& f = faceOf(t);
        const Point p0 = position(f[0]);
        const Point p1 = position(f[1]);
        const Point p2 = position(f[2]);
        const SimplifierVec n = simplifierNormalised(simplifierCross({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z},
                                                                     {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z}));
        // Normals are set only here. Later collapses do not refresh them, so flips measures each
        // turn against the face's first direction and small turns cannot add up unnoticed.
        t.normal[0] = float(n.x);
        t.normal[1] = float(n.y);
        t.normal[2] = float(n.z);
        const double a = t.normal[0];
        const double b = t.normal[1];
        const double c = t.normal[2];
        const double d = -(a * p0.x + b * p0.y + c * p0.z);
        const double plane[10] = {a * a, a * b, a * c, a * d, b * b, b * c, b * d, c * c, c * d, d * d};
        for (int corner = 0; corner < 3; ++corner) {
            double* q = m_vertices[std::size_t(f[corner])].q.m;
            for (int k = 0; k < 10; ++k)
                q[k] += plane[k];
        }
    }
    // This needs a loop of its own: an edge's error is right only once both its vertices have the
    // planes of all their triangles.
    for (Triangle& t : m_triangles)
        setEdgeErrors(t);
}

void QuadricSimplifier::rebuildReferences()
{
    for (Vertex& v : m_vertices) {
        v.firstRef = 0;
        v.refCount = 0;
    }
    for (const Triangle& t : m_triangles)
        for (std::int32_t v : faceOf(t))
            ++m_vertices[std::size_t(v)].refCount;
    // The counts become start positions: 2, 3 and 1 give 0, 2 and 5. refCount then restarts at 0
    // and serves as the fill position below, ending at the full count again.
    std::uint64_t first = 0;
    for (Vertex& v : m_vertices) {
        v.firstRef = first;
        first += v.refCount;
        v.refCount = 0;
    }
    // References hold positions in m_triangles, so they are void once entries are erased. The
    // fresh list also drops what updateTriangles appended.
    m_refs.assign(m_triangles.size() * 3, Ref{0, 0});
    for (std::size_t i = 0; i < m_triangles.size(); ++i) {
        const IndexedMesh::Face& f = faceOf(m_triangles[i]);
        for (int corner = 0; corner < 3; ++corner) {
            Vertex& v = m_vertices[std::size_t(f[corner])];
            m_refs[v.firstRef + v.refCount++] = Ref{i, std::uint64_t(corner)};
        }
    }
}

void QuadricSimplifier::markBorderVertices()
{
    for (Vertex& v : m_vertices)
        v.border = 0;
    std::vector<std::int32_t> ids;
    std::vector<int> counts;
    for (const Vertex& v : m_vertices) {
        ids.clear();
        counts.clear();
        for (std::uint64_t k = 0; k < v.refCount; ++k) {
            // Counts how often each vertex occurs in the triangles around v. A neighbour across an
            // inner edge occurs twice and one across an open edge once: a fan of two triangles
            // gives its outer neighbours 1 and the middle one 2.
            for (std::int32_t id : faceOf(m_triangles[m_refs[v.firstRef + k].triangle])) {
                const auto at = std::find(ids.begin(), ids.end(), id);
                if (at == ids.end()) {
                    ids.push_back(id);
                    counts.push_back(1);
                } else {
                    ++counts[std::size_t(at - ids.begin())];
                }
            }
        }
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (counts[k] == 1)
                m_vertices[std::size_t(ids[k])].border = 1;
    }
}

void QuadricSimplifier::updateMesh(int pass)
{
    // Later passes keep the quadrics, edge errors and border marks, which the collapses have
    // carried forward; only deleted triangles go and the references are rebuilt.
    if (pass > 0) {
        m_triangles.erase(std::remove_if(m_triangles.begin(), m_triangles.end(),
                                         [](const Triangle& t) { return t.deleted != 0; }),
                          m_triangles.end());
    } else {
        initQuadricsAndNormals();
    }
    rebuildReferences();
    // The marking walks the references, so it has to follow rebuildReferences.
    if (pass == 0)
        markBorderVertices();
}

// Tells whether moving vertex a to p would spoil one of its triangles, and marks those that also
// hold b, as they vanish with the edge. The marks need one entry per reference of a, and are
// complete only when the result is false.
bool QuadricSimplifier::flips(const Point& p, std::int32_t a, std::int32_t b, std::vector<bool>& marks) const
{
    const Vertex& v = m_vertices[std::size_t(a)];
    for (std::uint64_t k = 0; k < v.refCount; ++k) {
        const Ref& r = m_refs[v.firstRef + k];
        const Triangle& t = m_triangles[r.triangle];
        if (t.deleted)
            continue;
        const IndexedMesh::Face& f = faceOf(t);
        const std::int32_t c = f[(r.corner + 1) % 3];
        const std::int32_t e = f[(r.corner + 2) % 3];
        if (c == b || e == b) {
            marks[k] = true;
            continue;
        }
        const Point pc = position(c);
        const Point pe = position(e);
        const SimplifierVec d1 = simplifierNormalised({pc.x - p.x, pc.y - p.y, pc.z - p.z});
        const SimplifierVec d2 = simplifierNormalised({pe.x - p.x, pe.y - p.y, pe.z - p.z});
        // 0.999 is an angle of about 2.6 degrees, so this refuses slivers.
        if (std::abs(simplifierDot(d1, d2)) > kParallelEdges)
            return true;
        const SimplifierVec n = simplifierNormalised(simplifierCross(d1, d2));
        marks[k] = false;
        const SimplifierVec tn{t.normal[0], t.normal[1], t.normal[2]};
        // A cosine of 0.2 allows a turn of about 78 degrees. If p falls on a neighbour, or the
        // triangle had no area to begin with, the product is 0 and the collapse is refused.
        if (simplifierDot(n, tn) < kMinNormalAgreement)
            return true;
    }
    return false;
}

void QuadricSimplifier::updateTriangles(std::int32_t i0, const Vertex& v, const std::vector<bool>& marks,
                                        std::size_t& deletedCount)
{
    const std::uint64_t first = v.firstRef;
    const std::uint64_t count = v.refCount;
    for (std::uint64_t k = 0; k < count; ++k) {
        const Ref r = m_refs[first + k];
        Triangle& t = m_triangles[r.triangle];
        // Triangles on the collapsed edge are listed under both ends; the first call deletes them
        // and the second skips them here, so each is counted once.
        if (t.deleted)
            continue;
        if (marks[k]) {
            t.deleted = 1;
            ++deletedCount;
            continue;
        }
        faceOf(t)[r.corner] = i0;
        t.dirty = 1;
        // The new errors are right only because the caller has already moved i0 and added the
        // other vertex's quadric to it.
        setEdgeErrors(t);
        m_refs.push_back(r);
    }
}

bool QuadricSimplifier::collapseFirstEdge(Triangle& t, std::size_t& deletedCount)
{
    std::vector<bool> marks0;
    std::vector<bool> marks1;
    for (int j = 0; j < 3; ++j) {
        // Written as a negation so that an error that is not a number is skipped too.
        if (!(t.err[j] <= kLosslessError))
            continue;
        const IndexedMesh::Face& f = faceOf(t);
        const std::int32_t i0 = f[j];
        const std::int32_t i1 = f[(j + 1) % 3];
        Vertex& v0 = m_vertices[std::size_t(i0)];
        const Vertex& v1 = m_vertices[std::size_t(i1)];
        // Merging a border vertex with an inner one could pull the outline inwards, so such an
        // edge is left.
        if (v0.border != v1.border)
            continue;
        Point p{};
        edgeError(i0, i1, p);
        marks0.assign(v0.refCount, false);
        marks1.assign(v1.refCount, false);
        // Both ends move to p, so the triangles round each are tested before anything is changed.
        if (flips(p, i0, i1, marks0) || flips(p, i1, i0, marks1))
            continue;
        m_mesh.vertices[std::size_t(i0)] = {float(p.x), float(p.y), float(p.z)};
        for (int k = 0; k < 10; ++k)
            v0.q.m[k] += v1.q.m[k];
        const std::uint64_t start = m_refs.size();
        updateTriangles(i0, v0, marks0, deletedCount);
        updateTriangles(i0, v1, marks1, deletedCount);
        const std::uint64_t count = m_refs.size() - start;
        // The surviving references move into i0's old range if they fit. Ends with 6 and 3
        // triangles, 2 of them shared, leave 4 + 1 = 5, which fits in 6; with 6 and 6 there are 8,
        // so i0 points to the appended range instead.
        if (count <= v0.refCount) {
            if (count > 0)
                std::memmove(&m_refs[v0.firstRef], &m_refs[start], count * sizeof(Ref));
        } else {
            v0.firstRef = start;
        }
        v0.refCount = count;
        return true;
    }
    return false;
}

int QuadricSimplifier::runLosslessPass()
{
    for (Triangle& t : m_triangles)
        t.deleted = 0;
    int passes = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        passes = pass + 1;
        updateMesh(pass);
        for (Triangle& t : m_triangles)
            t.dirty = 0;
        if (m_triangles.empty())
            break;
        std::size_t deleted = 0;
        for (Triangle& t : m_triangles) {
            // A dirty triangle has changed in this pass and waits for the next, which keeps one
            // area from being collapsed again and again in a single pass.
            if (t.err[3] > kLosslessError || t.deleted || t.dirty)
                continue;
            collapseFirstEdge(t, deleted);
        }
        // The pass that finds nothing is counted: one useful pass and one idle pass return 2.
        if (deleted == 0)
            break;
    }
    compactMesh();
    return passes;
}

void QuadricSimplifier::compactMesh()
{
    std::vector<char> used(m_mesh.vertices.size(), 0);
    std::size_t faceCount = 0;
    for (const Triangle& t : m_triangles) {
        // The last pass may have left deleted entries, since only a following updateMesh would
        // have erased them.
        if (t.deleted)
            continue;
        for (std::int32_t v : faceOf(t))
            used[std::size_t(v)] = 1;
    }
    std::vector<std::int32_t> renumber(m_mesh.vertices.size(), -1);
    std::size_t kept = 0;
    for (std::size_t v = 0; v < used.size(); ++v) {
        if (!used[v])
            continue;
        renumber[v] = std::int32_t(kept);
        // Packing in place works because kept never runs ahead of v. With 0, 2 and 3 in use, 2
        // becomes 1 and 3 becomes 2, while the unused 1 stays at -1.
        m_mesh.vertices[kept++] = m_mesh.vertices[v];
    }
    for (const Triangle& t : m_triangles) {
        if (t.deleted)
            continue;
        const IndexedMesh::Face f = faceOf(t);
        m_mesh.faces[faceCount++] = {renumber[std::size_t(f[0])], renumber[std::size_t(f[1])],
                                     renumber[std::size_t(f[2])]};
    }
    m_mesh.vertices.resize(kept);
    m_mesh.faces.resize(faceCount);
    // The stored face numbers no longer match the packed mesh. An object serves one run: another
    // would start without triangles and empty the mesh.
    m_triangles.clear();
    m_refs.clear();
}

int simplifyMeshLossless(IndexedMesh& mesh)
{
    QuadricSimplifier simplifier(mesh);
    return simplifier.runLosslessPass();
}

}  // namespace hollowing
