#include "exact/mesh/SheetSplit.h"

#include "exact/mesh/DisjointSets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace exact {

namespace {

struct Side
{
    std::uint32_t lo, hi;  // the edge's vertices, lower number first
    std::uint32_t corner;  // 3 t + k: the side runs from corner k to corner k + 1
    bool forward;          // from lo to hi
};

std::uint32_t vertexAt(const ExactMesh& mesh, std::uint32_t corner)
{
    const auto& t = mesh.triangleArray[corner / 3];
    const std::uint32_t v[3] = {t.a, t.b, t.c};
    return v[corner % 3];
}

std::uint32_t nextCorner(std::uint32_t corner) { return corner / 3 * 3 + (corner % 3 + 1) % 3; }

// Joins the corners at either end of two sides that run the edge opposite ways.
void pairSides(DisjointSets& corners, const Side& s, const Side& t)
{
    corners.join(s.corner, nextCorner(t.corner));
    corners.join(nextCorner(s.corner), t.corner);
}

// Around an edge shared by more than two triangles: sorted by the angle of
// their third corners about the edge, a triangle running the edge from lo to
// hi encloses its solid on the side of falling angles, so it pairs with the
// previous triangle, which must run the edge the other way.
void pairAround(const ExactMesh& mesh, DisjointSets& corners, const std::vector<Side>& sides)
{
    const auto at = [&](std::uint32_t v) {
        const ExactVertex& p = mesh.vertexArray[v];
        return std::array<double, 3>{p.x, p.y, p.z};
    };
    const auto lo = at(sides[0].lo), hi = at(sides[0].hi);
    const double d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(dl > 0.0))
        return;
    const double n[3] = {d[0] / dl, d[1] / dl, d[2] / dl};
    // A unit vector across the edge, and its turn about it.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(n[k]) < std::fabs(n[axis]))
            axis = k;
    double e1[3] = {0, 0, 0};
    e1[axis] = 1.0;
    const double along = e1[0] * n[0] + e1[1] * n[1] + e1[2] * n[2];
    for (int k = 0; k < 3; ++k)
        e1[k] -= along * n[k];
    const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& c : e1)
        c /= l1;
    const double e2[3] = {n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]};
    std::vector<std::pair<double, std::size_t>> byAngle;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const auto r = at(vertexAt(mesh, nextCorner(nextCorner(sides[i].corner))));
        const double w[3] = {r[0] - lo[0], r[1] - lo[1], r[2] - lo[2]};
        byAngle.emplace_back(std::atan2(w[0] * e2[0] + w[1] * e2[1] + w[2] * e2[2], w[0] * e1[0] + w[1] * e1[1] + w[2] * e1[2]), i);
    }
    std::sort(byAngle.begin(), byAngle.end());
    const std::size_t count = byAngle.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Side& s = sides[byAngle[i].second];
        const Side& previous = sides[byAngle[(i + count - 1) % count].second];
        if (s.forward == previous.forward)
            return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Side& s = sides[byAngle[i].second];
        if (s.forward)
            pairSides(corners, s, sides[byAngle[(i + count - 1) % count].second]);
    }
}

}  // namespace

std::size_t splitTouchingSheets(ExactMesh& mesh)
{
    const auto cornerCount = std::uint32_t(3 * mesh.triangleArray.size());
    std::vector<Side> sides;
    sides.reserve(cornerCount);
    for (std::uint32_t c = 0; c < cornerCount; ++c) {
        const std::uint32_t from = vertexAt(mesh, c), to = vertexAt(mesh, nextCorner(c));
        sides.push_back(Side{std::min(from, to), std::max(from, to), c, from < to});
    }
    std::sort(sides.begin(), sides.end(), [](const Side& x, const Side& y) {
        return x.lo != y.lo ? x.lo < y.lo : (x.hi != y.hi ? x.hi < y.hi : x.corner < y.corner);
    });
    DisjointSets corners(cornerCount);
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i;
        while (j < sides.size() && sides[j].lo == sides[i].lo && sides[j].hi == sides[i].hi)
            ++j;
        if (j - i == 2 && sides[i].forward != sides[i + 1].forward) {
            pairSides(corners, sides[i], sides[i + 1]);
        } else if (j - i > 2 && (j - i) % 2 == 0) {
            pairAround(mesh, corners, std::vector<Side>(sides.begin() + std::ptrdiff_t(i), sides.begin() + std::ptrdiff_t(j)));
        }
        i = j;
    }
    // Each vertex keeps its number for the sheet of its first corner; every
    // other sheet through it gets a copy.
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> firstSheet(mesh.vertexArray.size(), kNone);
    std::unordered_map<std::uint32_t, std::uint32_t> copyOfSheet;
    std::size_t added = 0;
    for (std::uint32_t c = 0; c < cornerCount; ++c) {
        const std::uint32_t v = vertexAt(mesh, c), sheet = corners.find(c);
        if (firstSheet[v] == kNone)
            firstSheet[v] = sheet;
        if (firstSheet[v] == sheet)
            continue;
        auto [it, fresh] = copyOfSheet.emplace(sheet, std::uint32_t(mesh.vertexArray.size()));
        if (fresh) {
            mesh.vertexArray.push_back(mesh.vertexArray[v]);
            ++added;
        }
        auto& t = mesh.triangleArray[c / 3];
        (c % 3 == 0 ? t.a : (c % 3 == 1 ? t.b : t.c)) = it->second;
        ExactMesh::refreshRecord(t);
    }
    return added;
}

}  // namespace exact
