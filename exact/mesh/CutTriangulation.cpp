// A constrained Delaunay triangulation on the points' roundings does the
// work; exact predicates then confirm that its pieces tile the triangle with
// every segment as an edge. Where the roundings mislead it, an exact
// insertion of the points with edge flips onto the segments takes over.
#include "exact/mesh/CutTriangulation.h"

#include "exact/mesh/PslgTriangulation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace exact {

namespace {

using Piece = std::array<std::uint32_t, 3>;
using Segment = std::pair<std::uint32_t, std::uint32_t>;

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b) { return std::uint64_t(a) << 32 | b; }
std::uint64_t undirectedKey(std::uint32_t a, std::uint32_t b) { return edgeKey(std::min(a, b), std::max(a, b)); }

// The triangle's points in its own plane: approximate coordinates relative
// to corner 0 (the second one negated where that keeps the triangle
// counter-clockwise) and exact orientations.
class PlanePoints
{
public:
    explicit PlanePoints(const CutInput& input)
    {
        std::int64_t n[3];
        normalOf(input.corners[0], input.corners[1], input.corners[2], n);
        const Projection pr = projectionOf(n);
        m_u = pr.u;
        m_v = pr.v;
        m_vSign = pr.flip ? -1 : 1;
        for (int k = 0; k < 3; ++k)
            m_points.push_back(rationalAt(input.corners[k]));
        m_points.insert(m_points.end(), input.points.begin(), input.points.end());
        for (const RationalPoint& p : m_points)
            m_xy.push_back({approximateFrom(p, input.corners[0], m_u), m_vSign * approximateFrom(p, input.corners[0], m_v)});
    }

    std::uint32_t size() const { return std::uint32_t(m_points.size()); }
    const double* xy(std::uint32_t i) const { return m_xy[i].data(); }

    int orient(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
    {
        const RationalPoint* p[3] = {&m_points[a], &m_points[b], &m_points[c]};
        const double* q[3] = {xy(a), xy(b), xy(c)};
        return orientProjected(p, q, m_u, m_v, m_vSign);
    }

    // Sign of p − q on the projected axis where a and b differ (a ≠ b).
    int compareAlong(std::uint32_t p, std::uint32_t q, std::uint32_t a, std::uint32_t b) const
    {
        int axis = m_u;
        if (compareCoordinate(m_points[a], m_points[b], m_u) == 0)
            axis = m_v;
        const int direction = compareCoordinate(m_points[b], m_points[a], axis);
        return direction * compareCoordinate(m_points[p], m_points[q], axis);
    }

    // p lies on the open segment a b.
    bool strictlyBetween(std::uint32_t p, std::uint32_t a, std::uint32_t b) const
    {
        return orient(a, b, p) == 0 && compareAlong(p, a, a, b) > 0 && compareAlong(b, p, a, b) > 0;
    }

    // Whether the open segments a b and c d cross in one point.
    bool cross(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) const
    {
        return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
    }

    // Approximate: twice the area of a b c over its longest side.
    double height(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
    {
        const double* p[3] = {xy(a), xy(b), xy(c)};
        const double area = std::fabs((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]));
        double longest = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double dx = p[(k + 1) % 3][0] - p[k][0], dy = p[(k + 1) % 3][1] - p[k][1];
            longest = std::fmax(longest, dx * dx + dy * dy);
        }
        return longest > 0.0 ? area / std::sqrt(longest) : 0.0;
    }

private:
    std::vector<RationalPoint> m_points;
    std::vector<std::array<double, 2>> m_xy;
    int m_u = 0, m_v = 1, m_vSign = 1;
};

// The border from corner 0 round to corner 0, each side's points in order.
std::vector<std::uint32_t> borderChain(const CutInput& input, const PlanePoints& plane)
{
    std::vector<std::uint32_t> chain;
    // Side 2 runs from corner 0 to 1, side 0 from 1 to 2, side 1 from 2 to 0.
    for (const int side : {2, 0, 1}) {
        const std::uint32_t from = std::uint32_t((side + 1) % 3), to = std::uint32_t((side + 2) % 3);
        std::vector<std::uint32_t> on;
        for (std::uint32_t i = 0; i < input.places.size(); ++i)
            if (input.places[i] == sidePlace(side))
                on.push_back(3 + i);
        std::sort(on.begin(), on.end(), [&](std::uint32_t p, std::uint32_t q) { return plane.compareAlong(p, q, from, to) < 0; });
        chain.push_back(from);
        chain.insert(chain.end(), on.begin(), on.end());
    }
    return chain;
}

// The segments that cut the inside, each split at the points that lie on
// it, once each. False when a segment is degenerate.
bool insideSegments(const CutInput& input, const PlanePoints& plane, std::vector<Segment>& out)
{
    const auto placeOf = [&](std::uint32_t i) { return i < 3 ? cornerPlace(int(i)) : input.places[i - 3]; };
    std::unordered_set<std::uint64_t> seen;
    for (const auto& [a, b] : input.segments) {
        if (a == b)
            return false;
        if (alongOneSide(placeOf(a), placeOf(b)))
            continue;
        // Points on the segment, found through their roundings' box first.
        std::vector<std::uint32_t> chain;
        const double* pa = plane.xy(a);
        const double* pb = plane.xy(b);
        const double slack = 1e-9 * (std::fabs(pa[0]) + std::fabs(pa[1]) + std::fabs(pb[0]) + std::fabs(pb[1])) + 1e-9;
        for (std::uint32_t p = 3; p < plane.size(); ++p) {
            if (p == a || p == b)
                continue;
            const double* q = plane.xy(p);
            if (q[0] < std::min(pa[0], pb[0]) - slack || q[0] > std::max(pa[0], pb[0]) + slack
                || q[1] < std::min(pa[1], pb[1]) - slack || q[1] > std::max(pa[1], pb[1]) + slack)
                continue;
            if (plane.strictlyBetween(p, a, b))
                chain.push_back(p);
        }
        // Copies: a lambda cannot capture structured bindings in C++17.
        const std::uint32_t from = a, to = b;
        std::sort(chain.begin(), chain.end(),
                  [&](std::uint32_t p, std::uint32_t q) { return plane.compareAlong(p, q, from, to) < 0; });
        chain.insert(chain.begin(), a);
        chain.push_back(b);
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            if (seen.insert(undirectedKey(chain[i], chain[i + 1])).second)
                out.emplace_back(chain[i], chain[i + 1]);
    }
    return true;
}

// The pieces tile the triangle: each is counter-clockwise, every border step
// is an edge once and forward, every other edge is met once each way, every
// segment is an edge and every point a corner.
bool tiles(const PlanePoints& plane, const std::vector<std::uint32_t>& border, const std::vector<Segment>& segments,
           const std::vector<Piece>& pieces)
{
    std::unordered_set<std::uint64_t> directed;
    std::vector<bool> used(plane.size(), false);
    for (const Piece& t : pieces) {
        if (plane.orient(t[0], t[1], t[2]) <= 0)
            return false;
        for (int k = 0; k < 3; ++k) {
            used[t[std::size_t(k)]] = true;
            if (!directed.insert(edgeKey(t[std::size_t(k)], t[std::size_t(k + 1) % 3])).second)
                return false;
        }
    }
    if (std::find(used.begin(), used.end(), false) != used.end())
        return false;
    std::unordered_set<std::uint64_t> borderSteps;
    for (std::size_t i = 0; i < border.size(); ++i) {
        const std::uint32_t a = border[i], b = border[(i + 1) % border.size()];
        if (!directed.count(edgeKey(a, b)) || directed.count(edgeKey(b, a)))
            return false;
        borderSteps.insert(edgeKey(a, b));
    }
    for (const std::uint64_t e : directed) {
        const auto a = std::uint32_t(e >> 32), b = std::uint32_t(e);
        if (!borderSteps.count(e) && !directed.count(edgeKey(b, a)))
            return false;
    }
    for (const auto& [a, b] : segments)
        if (!directed.count(edgeKey(a, b)) && !directed.count(edgeKey(b, a)))
            return false;
    return true;
}

bool delaunayOnRoundings(const PlanePoints& plane, const std::vector<std::uint32_t>& border,
                         const std::vector<Segment>& segments, std::vector<Piece>& pieces)
{
    PslgInput pslg;
    for (std::uint32_t i = 0; i < plane.size(); ++i) {
        pslg.points.push_back(plane.xy(i)[0]);
        pslg.points.push_back(plane.xy(i)[1]);
    }
    for (std::size_t i = 0; i < border.size(); ++i) {
        pslg.segments.push_back(border[i]);
        pslg.segments.push_back(border[(i + 1) % border.size()]);
        pslg.segmentMarkers.push_back(1);
    }
    for (const auto& [a, b] : segments) {
        pslg.segments.push_back(a);
        pslg.segments.push_back(b);
        pslg.segmentMarkers.push_back(0);
    }
    std::vector<std::uint32_t> triangles;
    if (!triangulatePslg(pslg, triangles))
        return false;
    pieces.clear();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
        pieces.push_back({triangles[t], triangles[t + 1], triangles[t + 2]});
    return true;
}

// The exact way: every point inserted by splitting the piece (or the two
// pieces) it lies in, then the segments recovered by flipping the edges that
// cross them, then clearly non-Delaunay edges flipped for shape.
class ExactInsertion
{
public:
    ExactInsertion(const PlanePoints& plane, std::vector<Piece>& pieces)
        : m_plane(plane)
        , m_pieces(pieces)
    {
        m_pieces.assign(1, Piece{0, 1, 2});
    }

    bool insertAll()
    {
        for (std::uint32_t p = 3; p < m_plane.size(); ++p)
            if (!insert(p))
                return false;
        return true;
    }

    bool recover(const std::vector<Segment>& segments)
    {
        for (const auto& s : segments)
            m_constrained.insert(undirectedKey(s.first, s.second));
        for (const auto& [a, b] : segments)
            if (!recover(a, b))
                return false;
        return true;
    }

private:
    int pieceWith(std::uint32_t a, std::uint32_t b) const
    {
        for (std::size_t t = 0; t < m_pieces.size(); ++t)
            for (int k = 0; k < 3; ++k)
                if (m_pieces[t][std::size_t(k)] == a && m_pieces[t][std::size_t(k + 1) % 3] == b)
                    return int(t);
        return -1;
    }

    std::uint32_t opposite(std::size_t t, std::uint32_t a, std::uint32_t b) const
    {
        for (const std::uint32_t v : m_pieces[t])
            if (v != a && v != b)
                return v;
        return a;
    }

    bool insert(std::uint32_t p)
    {
        for (std::size_t t = 0; t < m_pieces.size(); ++t) {
            const Piece piece = m_pieces[t];
            int s[3], zeros = 0, zeroAt = -1;
            bool outside = false;
            for (int k = 0; k < 3 && !outside; ++k) {
                s[k] = m_plane.orient(piece[std::size_t(k)], piece[std::size_t(k + 1) % 3], p);
                outside = s[k] < 0;
                if (s[k] == 0) {
                    ++zeros;
                    zeroAt = k;
                }
            }
            if (outside)
                continue;
            if (zeros > 1)
                return false;  // on a corner: points are distinct
            if (zeros == 0) {
                m_pieces[t] = {piece[0], piece[1], p};
                m_pieces.push_back({piece[1], piece[2], p});
                m_pieces.push_back({piece[2], piece[0], p});
                return true;
            }
            const std::uint32_t a = piece[std::size_t(zeroAt)], b = piece[std::size_t(zeroAt + 1) % 3];
            const std::uint32_t c = piece[std::size_t(zeroAt + 2) % 3];
            const int other = pieceWith(b, a);
            m_pieces[t] = {a, p, c};
            m_pieces.push_back({p, b, c});
            if (other >= 0) {
                const std::uint32_t d = opposite(std::size_t(other), b, a);
                m_pieces[std::size_t(other)] = {b, p, d};
                m_pieces.push_back({p, a, d});
            }
            return true;
        }
        return false;
    }

    // Replaces the pieces (i, j, k) and (j, i, l) by (i, l, k) and (l, j, k)
    // when the four corners make a strictly convex quadrilateral.
    bool flip(std::size_t t, std::size_t other, std::uint32_t i, std::uint32_t j)
    {
        const std::uint32_t k = opposite(t, i, j), l = opposite(other, j, i);
        if (!m_plane.cross(k, l, i, j))
            return false;
        m_pieces[t] = {i, l, k};
        m_pieces[other] = {l, j, k};
        return true;
    }

    bool recover(std::uint32_t a, std::uint32_t b)
    {
        if (pieceWith(a, b) >= 0 || pieceWith(b, a) >= 0)
            return true;
        std::vector<Segment> crossing;
        for (std::size_t t = 0; t < m_pieces.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = m_pieces[t][std::size_t(k)], j = m_pieces[t][std::size_t(k + 1) % 3];
                if (i < j && m_plane.cross(i, j, a, b)) {
                    if (m_constrained.count(undirectedKey(i, j)))
                        return false;  // two segments cross
                    crossing.emplace_back(i, j);
                }
            }
        // Sloan's order: an edge whose quadrilateral is not convex waits
        // for its neighbours; one still crossing after its flip goes back.
        std::size_t steps = 0;
        const std::size_t limit = 16 * (crossing.size() + 1) * (crossing.size() + 1) + 64;
        while (!crossing.empty()) {
            if (++steps > limit)
                return false;
            const Segment e = crossing.front();
            crossing.erase(crossing.begin());
            int t = pieceWith(e.first, e.second), other = pieceWith(e.second, e.first);
            if (t < 0 || other < 0)
                return false;
            const std::uint32_t k = opposite(std::size_t(t), e.first, e.second);
            const std::uint32_t l = opposite(std::size_t(other), e.second, e.first);
            if (!flip(std::size_t(t), std::size_t(other), e.first, e.second)) {
                crossing.push_back(e);
                continue;
            }
            if (m_plane.cross(k, l, a, b))
                crossing.emplace_back(std::min(k, l), std::max(k, l));
        }
        return pieceWith(a, b) >= 0 || pieceWith(b, a) >= 0;
    }

    const PlanePoints& m_plane;
    std::vector<Piece>& m_pieces;
    std::unordered_set<std::uint64_t> m_constrained;
};

// Pieces a float's step thin break once rounded: where a cut runs nearly
// straight through points on it, the Delaunay pieces include caps on three
// of them. Across each edge inside the triangle (not a segment) the two
// pieces change to the other diagonal where that is strictly convex and
// makes the thinner of the two clearly thicker; the pieces share a plane,
// so the surface stays as it is.
void thicken(const PlanePoints& plane, const std::vector<Segment>& segments, std::vector<Piece>& pieces)
{
    std::unordered_set<std::uint64_t> constrained;
    for (const auto& [a, b] : segments)
        constrained.insert(undirectedKey(a, b));
    std::unordered_map<std::uint64_t, std::size_t> pieceOf;
    for (std::size_t t = 0; t < pieces.size(); ++t)
        for (int k = 0; k < 3; ++k)
            pieceOf[edgeKey(pieces[t][std::size_t(k)], pieces[t][std::size_t(k + 1) % 3])] = t;
    const auto place = [&](std::size_t t, const Piece& piece) {
        for (int k = 0; k < 3; ++k)
            pieceOf[edgeKey(piece[std::size_t(k)], piece[std::size_t(k + 1) % 3])] = t;
        pieces[t] = piece;
    };
    constexpr int kPasses = 8;
    constexpr double kGain = 1.5;
    for (int pass = 0; pass < kPasses; ++pass) {
        bool flipped = false;
        for (std::size_t t = 0; t < pieces.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const Piece piece = pieces[t];
                const std::uint32_t i = piece[std::size_t(k)], j = piece[std::size_t(k + 1) % 3];
                const std::uint32_t far = piece[std::size_t(k + 2) % 3];
                if (constrained.count(undirectedKey(i, j)))
                    continue;
                const auto it = pieceOf.find(edgeKey(j, i));
                if (it == pieceOf.end())
                    continue;
                const std::size_t other = it->second;
                std::uint32_t l = i;
                for (const std::uint32_t v : pieces[other])
                    if (v != i && v != j)
                        l = v;
                const double now = std::fmin(plane.height(i, j, far), plane.height(j, i, l));
                const double then = std::fmin(plane.height(i, l, far), plane.height(l, j, far));
                if (!(then > kGain * now) || !plane.cross(far, l, i, j))
                    continue;
                pieceOf.erase(edgeKey(i, j));
                pieceOf.erase(edgeKey(j, i));
                place(t, Piece{i, l, far});
                place(other, Piece{l, j, far});
                flipped = true;
                break;
            }
        if (!flipped)
            return;
    }
}

}  // namespace

bool triangulateCut(const CutInput& input, std::vector<std::array<std::uint32_t, 3>>& pieces)
{
    pieces.clear();
    if (input.points.size() != input.places.size())
        return false;
    for (const Place p : input.places)
        if (!isSide(p) && p != Place::Inside)
            return false;
    const PlanePoints plane(input);
    std::vector<Segment> segments;
    if (!insideSegments(input, plane, segments))
        return false;
    const std::vector<std::uint32_t> border = borderChain(input, plane);
    if (delaunayOnRoundings(plane, border, segments, pieces) && tiles(plane, border, segments, pieces)) {
        thicken(plane, segments, pieces);
        return true;
    }
    ExactInsertion exact(plane, pieces);
    if (!exact.insertAll() || !exact.recover(segments))
        return false;
    thicken(plane, segments, pieces);
    return tiles(plane, border, segments, pieces);
}

}  // namespace exact
