/*
 * Decides which triangles of a mesh are wound inward and stores the answer in the entry, as one
 * flag when all shells agree and as one flag per triangle otherwise. Triangles joined by matching
 * half-edges form shells, and the sign of a closed shell's volume tells its winding. When both
 * signs occur, Nesting finds the outermost shell around each one, and that shell's sign decides
 * for what lies inside, so a cavity wall isn't taken for a reversed part. Shells that can't be
 * judged keep the entry's incoming flag. The result is false only on cancellation.
 */
#include "slicing/OrvoShellOrientation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

constexpr int kCancelStride = 1 << 16;  // triangles between two looks at the cancel flag
constexpr int kMaxGridSide = 512;

struct Point3
{
    double x, y, z;
};

Point3 toPoint(const QVector3D& v)
{
    return {double(v.x()), double(v.y()), double(v.z())};
}

struct Box
{
    // Starts inside out, so the first point added sets both corners.
    Point3 lo{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Point3 hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    void add(const Point3& p)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bool contains(const Box& o) const
    {
        return lo.x <= o.lo.x && lo.y <= o.lo.y && lo.z <= o.lo.z && hi.x >= o.hi.x && hi.y >= o.hi.y &&
               hi.z >= o.hi.z;
    }
};

struct Shell
{
    bool closed = true;
    double volume6 = 0.0;  // six times the signed volume
    Box box;
    // The shell's lowest triangle index; its first corner serves as the probe point in the nesting
    // test.
    int firstTriangle = -1;
    // The shell whose sign decides for this one, possibly itself; -1 when the shell can't be
    // judged.
    int root = -1;

    // A volume has a meaningful sign only if the surface is closed, and a zero or non-finite sum
    // gives no direction.
    bool judged() const { return closed && std::isfinite(volume6) && volume6 != 0.0; }
};

class DisjointSets
{
public:
    explicit DisjointSets(int n) : m_parent(std::size_t(n)) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    int find(int i)
    {
        // Each step points the node at its grandparent, which shortens the path for later lookups.
        while (m_parent[std::size_t(i)] != i) {
            m_parent[std::size_t(i)] = m_parent[std::size_t(m_parent[std::size_t(i)])];
            i = m_parent[std::size_t(i)];
        }
        return i;
    }
    void unite(int a, int b)
    {
        a = find(a);
        b = find(b);
        // The smaller index becomes the root, so a set's root is its lowest triangle.
        if (a != b)
            m_parent[std::size_t(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> m_parent;
};

// The mesh's triangles by corner, with the checks every reader of them needs.
class Triangles
{
public:
    // Keeps references into the entry, so both pointers must be set and the entry must outlive
    // this object.
    explicit Triangles(const OrvoSliceCutEntry& entry) : m_records(*entry.topology), m_vertices(*entry.vertices) {}

    int count() const { return int(m_records.size() / 3); }
    bool cornersValid(int t) const
    {
        for (int k = 0; k < 3; ++k) {
            const int v = m_records[std::size_t(3 * t + k)].vertex;
            if (v < 0 || v >= m_vertices.size())
                return false;
        }
        return true;
    }
    // Does no range check; call it only for triangles that pass cornersValid. Those of a judged
    // shell all do.
    Point3 corner(int t, int k) const { return toPoint(m_vertices[m_records[std::size_t(3 * t + k)].vertex]); }
    // The triangle across half-edge h, or -1 where the edge is open or its link does not match.
    int across(int h) const
    {
        // Links must point at each other. A one-sided link counts as open, which later makes the
        // whole shell unjudged.
        const int twin = m_records[std::size_t(h)].twin;
        if (twin < 0 || std::size_t(twin) >= m_records.size() || m_records[std::size_t(twin)].twin != h)
            return -1;
        return twin / 3;
    }

private:
    const std::vector<OrvoEdgeRecord>& m_records;
    const QList<QVector3D>& m_vertices;
};

// Winding of p against the edge u -> v in the y-z plane.
double edgeSide(const Point3& u, const Point3& v, const Point3& p)
{
    return (v.y - u.y) * (p.z - u.z) - (v.z - u.z) * (p.y - u.y);
}

// Of the two directions of an edge exactly one owns the points on it, so a
// ray through a shared edge or vertex is counted once.
bool ownsEdge(const Point3& u, const Point3& v)
{
    return v.z > u.z || (v.z == u.z && v.y < u.y);
}

// Whether the ray from p towards +x passes through the triangle.
bool rayCrosses(Point3 a, Point3 b, Point3 c, const Point3& p)
{
    const double turn = edgeSide(a, b, c);
    if (turn == 0.0)
        return false;  // seen edge-on
    // Turns the projected triangle counter-clockwise, so that a point inside has three positive
    // weights whichever way the triangle was wound.
    if (turn < 0.0)
        std::swap(b, c);
    const double wa = edgeSide(b, c, p);
    const double wb = edgeSide(c, a, p);
    const double wc = edgeSide(a, b, p);
    const auto inside = [](double w, const Point3& u, const Point3& v) { return w > 0.0 || (w == 0.0 && ownsEdge(u, v)); };
    if (!inside(wa, b, c) || !inside(wb, c, a) || !inside(wc, a, b))
        return false;
    // The weights interpolate x at p's y and z. With corners at (0,0), (4,0), (0,4) and p at (1,1)
    // in y-z, they are 8, 4 and 4, so x is a.x / 2 + b.x / 4 + c.x / 4.
    const double x = (wa * a.x + wb * b.x + wc * c.x) / (wa + wb + wc);
    return x > p.x;
}

// One closed shell's triangles by cell of its y-z box, for the ray test.
class ShellRayGrid
{
public:
    ShellRayGrid(const Triangles& triangles, const std::vector<int>& members, const Box& box)
        : m_triangles(triangles), m_box(box)
    {
        // Aims at about two triangles per cell: 20000 triangles give a side of 100 and 10000
        // cells.
        m_side = std::clamp(int(std::sqrt(double(members.size()) / 2.0)), 1, kMaxGridSide);
        m_cells.resize(std::size_t(m_side) * std::size_t(m_side));
        for (int t : members) {
            Box b;
            for (int k = 0; k < 3; ++k)
                b.add(triangles.corner(t, k));
            // A triangle is listed in each cell its y-z bounds touch, so a query has to look at
            // one cell only and meets no triangle twice, which would upset the parity.
            const int y0 = cellY(b.lo.y), y1 = cellY(b.hi.y), z0 = cellZ(b.lo.z), z1 = cellZ(b.hi.z);
            for (int z = z0; z <= z1; ++z)
                for (int y = y0; y <= y1; ++y)
                    m_cells[std::size_t(z) * std::size_t(m_side) + std::size_t(y)].push_back(t);
        }
    }

    // An odd number of crossings along +x: p lies inside the shell.
    bool contains(const Point3& p) const
    {
        if (p.y < m_box.lo.y || p.y > m_box.hi.y || p.z < m_box.lo.z || p.z > m_box.hi.z)
            return false;
        int crossings = 0;
        for (int t : m_cells[std::size_t(cellZ(p.z)) * std::size_t(m_side) + std::size_t(cellY(p.y))])
            if (rayCrosses(m_triangles.corner(t, 0), m_triangles.corner(t, 1), m_triangles.corner(t, 2), p))
                ++crossings;
        return crossings % 2 == 1;
    }

private:
    int cell(double v, double lo, double hi) const
    {
        const double span = hi - lo;
        if (!(span > 0.0))
            return 0;
        // A value on the upper bound would come out as m_side, so it is clamped into the last
        // cell.
        return std::clamp(int((v - lo) / span * m_side), 0, m_side - 1);
    }
    int cellY(double y) const { return cell(y, m_box.lo.y, m_box.hi.y); }
    int cellZ(double z) const { return cell(z, m_box.lo.z, m_box.hi.z); }

    const Triangles& m_triangles;
    Box m_box;
    int m_side = 1;
    std::vector<std::vector<int>> m_cells;
};

// A null flag means the work can't be cancelled. Relaxed order is enough, as no other data is read
// on the strength of the flag.
bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Finds, for every judged shell, the outermost judged shell it lies in.
class Nesting
{
public:
    Nesting(const Triangles& triangles, std::vector<Shell>& shells, const std::vector<int>& shellOf)
        : m_triangles(triangles), m_shells(shells), m_members(shells.size())
    {
        for (int t = 0; t < int(shellOf.size()); ++t)
            if (shellOf[std::size_t(t)] >= 0)
                m_members[std::size_t(shellOf[std::size_t(t)])].push_back(t);
    }

    bool findRoots(const std::atomic<bool>* cancel)
    {
        std::vector<int> bySize;
        for (int s = 0; s < int(m_shells.size()); ++s)
            if (m_shells[std::size_t(s)].judged())
                bySize.push_back(s);
        // Descending size lets the search below stop at the first container and give up once the
        // candidates are no larger than the shell.
        std::sort(bySize.begin(), bySize.end(), [this](int a, int b) {
            return std::abs(m_shells[std::size_t(a)].volume6) > std::abs(m_shells[std::size_t(b)].volume6);
        });
        m_grids.resize(m_shells.size());
        for (int s : bySize) {
            if (cancelled(cancel))
                return false;
            Shell& shell = m_shells[std::size_t(s)];
            shell.root = s;
            // One corner stands for the whole shell, so where shells cut through each other the
            // answer depends on where this corner lies.
            const Point3 probe = m_triangles.corner(shell.firstTriangle, 0);
            // The largest container found first is the outermost one.
            for (int t : bySize) {
                const Shell& outer = m_shells[std::size_t(t)];
                if (std::abs(outer.volume6) <= std::abs(shell.volume6))
                    break;
                // The box test is cheap and comes first, so a ray grid is built only for shells
                // whose box encloses another's.
                if (outer.box.contains(shell.box) && grid(t).contains(probe)) {
                    shell.root = t;
                    break;
                }
            }
        }
        return true;
    }

private:
    const ShellRayGrid& grid(int s)
    {
        auto& g = m_grids[std::size_t(s)];
        if (!g)
            g = std::make_unique<ShellRayGrid>(m_triangles, m_members[std::size_t(s)], m_shells[std::size_t(s)].box);
        return *g;
    }

    const Triangles& m_triangles;
    std::vector<Shell>& m_shells;
    std::vector<std::vector<int>> m_members;
    std::vector<std::unique_ptr<ShellRayGrid>> m_grids;
};

}  // namespace

bool OrvoShellOrientation::orient(OrvoSliceCutEntry& entry, const std::atomic<bool>* cancel)
{
    entry.reversedTriangles.reset();
    // With no whole triangles there is nothing to judge, and the incoming flag stays. Past this
    // point there is at least one triangle and so at least one shell, which the front() calls
    // below rely on.
    if (!entry.topology || !entry.vertices || entry.topology->size() % 3 != 0 || entry.topology->empty())
        return !cancelled(cancel);
    const Triangles triangles(entry);
    const int n = triangles.count();

    DisjointSets sets(n);
    std::vector<std::uint8_t> open(std::size_t(n), 0);
    for (int h = 0; h < 3 * n; ++h) {
        if (h % kCancelStride == 0 && cancelled(cancel))
            return false;
        const int other = triangles.across(h);
        if (other < 0)
            open[std::size_t(h / 3)] = 1;
        else
            sets.unite(h / 3, other);
    }

    // One shell per set; volumes are taken about one corner of the mesh, so
    // that far-off placement costs no precision.
    std::vector<int> shellOf(std::size_t(n), -1);
    std::vector<Shell> shells;
    const Point3 origin = toPoint(entry.vertices->isEmpty() ? QVector3D() : entry.vertices->constFirst());
    for (int t = 0; t < n; ++t) {
        if (t % kCancelStride == 0 && cancelled(cancel))
            return false;
        const int root = sets.find(t);
        // The root's slot holds the id for its whole set. The root is the lowest index, so it is
        // visited first and later members find the id there.
        int& id = shellOf[std::size_t(root)];
        if (id < 0) {
            id = int(shells.size());
            shells.emplace_back();
            shells.back().firstTriangle = t;
        }
        shellOf[std::size_t(t)] = id;
        Shell& shell = shells[std::size_t(id)];
        // One open or invalid triangle spoils its whole shell. Skipping it here also keeps corner
        // from reading a vertex index out of range.
        if (open[std::size_t(t)] || !triangles.cornersValid(t)) {
            shell.closed = false;
            continue;
        }
        Point3 p[3];
        for (int k = 0; k < 3; ++k) {
            const Point3 c = triangles.corner(t, k);
            shell.box.add(c);
            p[k] = {c.x - origin.x, c.y - origin.y, c.z - origin.z};
        }
        // The triple product of the corners is six times the signed volume of the tetrahedron they
        // form with the origin. Over a closed shell the parts outside cancel, leaving a positive
        // sum for outward winding.
        shell.volume6 += p[0].x * (p[1].y * p[2].z - p[1].z * p[2].y) -
                         p[0].y * (p[1].x * p[2].z - p[1].z * p[2].x) +
                         p[0].z * (p[1].x * p[2].y - p[1].y * p[2].x);
    }

    bool anyInward = false;
    bool anyOutward = false;
    for (Shell& shell : shells) {
        shell.root = -1;
        if (!shell.judged())
            continue;
        (shell.volume6 < 0.0 ? anyInward : anyOutward) = true;
    }
    // If all judged shells have the same sign, a container could not change any answer, so the ray
    // tests are skipped.
    if (anyInward && anyOutward) {
        Nesting nesting(triangles, shells, shellOf);
        if (!nesting.findRoots(cancel))
            return false;
    } else {
        for (int s = 0; s < int(shells.size()); ++s)
            if (shells[std::size_t(s)].judged())
                shells[std::size_t(s)].root = s;
    }

    std::vector<std::uint8_t> shellReversed(shells.size());
    for (std::size_t s = 0; s < shells.size(); ++s) {
        const int root = shells[s].root;
        // A cube of side 20 wound outward has volume6 48000, and a cavity of side 10 in it has
        // -6000. The cavity's root is the cube, so both get 0 and the mesh counts as uniform.
        shellReversed[s] = root >= 0 ? shells[std::size_t(root)].volume6 < 0.0 : entry.reversed;
    }
    const bool uniform = std::all_of(shellReversed.begin(), shellReversed.end(),
                                     [&](std::uint8_t r) { return r == shellReversed.front(); });
    if (uniform) {
        entry.reversed = shellReversed.front() != 0;
        return true;
    }
    // Built only for mixed results. entry.reversed then keeps its incoming value, and this list
    // carries the answer for each triangle.
    auto flags = QSharedPointer<std::vector<std::uint8_t>>::create(std::size_t(n));
    for (int t = 0; t < n; ++t)
        (*flags)[std::size_t(t)] = shellReversed[std::size_t(shellOf[std::size_t(t)])];
    entry.reversedTriangles = flags;
    return true;
}
