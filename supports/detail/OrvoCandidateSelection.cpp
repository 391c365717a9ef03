/*
 * Groups hang points around seeds, boils each group down to its lowest member, merges those into
 * the candidate list, and thins out face points close to a candidate. Each step has a plain form
 * that edits Qt lists directly and a form that works on indexes through AliveCounter, CellRuns and
 * OrvoPointHash. The results depend on order: which point seeds next, who wins a tie in height,
 * and which candidates are replaced before a representative is turned away. The indexed forms
 * therefore sort neighbour ids where the plain loops walk a list, and a change to one form has to
 * be mirrored in the other.
 */
#include "supports/detail/OrvoCandidateSelection.h"

#include "supports/detail/OrvoPointHash.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace detail {

namespace {

constexpr float kGroupRadii = 2.0f;
constexpr float kRepresentativeRadii = 1.3f;
// Upper bound the search for a lowest member starts from. A point at z = 1000 or more cannot win,
// so a group made only of such points falls back to its seed.
constexpr float kLowestStart = 1000.0f;
constexpr int kPollEvery = 4096;

float distance(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length();
}

// Drops the fraction towards zero, so 5.2 and 5.9 both compare as 5, and -0.5 and 0.5 both as 0.
double wholeHeight(const spOrvoFacePoint& p)
{
    return std::trunc(double(p->position.z()));
}

// The strict comparison leaves a tie with the first member met. The group must not be empty, since
// the fallback reads its front.
spOrvoFacePoint lowestMember(const OrvoFacePointList& group)
{
    spOrvoFacePoint lowest;
    float z = kLowestStart;
    for (const spOrvoFacePoint& p : group) {
        if (p->position.z() < z) {
            z = p->position.z();
            lowest = p;
        }
    }
    return lowest ? lowest : group.front();
}

void logReplaced()
{
    qCDebug(lcSupports) << "delllllllllllllllllllllllllll" << 1;
}

// Counts of the points still ungrouped, to find the k-th of them by index.
class AliveCounter
{
public:
    // Builds a Fenwick tree in linear time: node i holds the count of a block ending at i and
    // passes its sum on to the next larger block that contains it. For n = 4 the nodes 1 to 4
    // become 1, 2, 1, 4.
    explicit AliveCounter(int n)
        : m_tree(std::size_t(n) + 1, 0)
        , m_size(n)
    {
        for (int i = 1; i <= n; ++i) {
            m_tree[std::size_t(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= n)
                m_tree[std::size_t(parent)] += m_tree[std::size_t(i)];
        }
        // Largest power of two not above n, the first stride of the descent in kth().
        m_top = 1;
        while (m_top * 2 <= n)
            m_top *= 2;
    }
    // Takes an index from 0, while the tree counts from 1. Call it once per index, as a second
    // call would subtract the same point again.
    void remove(int index)
    {
        for (int i = index + 1; i <= m_size; i += i & -i)
            --m_tree[std::size_t(i)];
    }
    // Index of the k-th (from 0) point still alive.
    int kth(int k) const
    {
        // Skips a block whenever it holds fewer living points than are still needed, so `at` ends
        // as the number of positions before the wanted one, which is its index from 0. With 4
        // points and index 1 removed, kth(1) needs 2: the block of 4 holds 3 and is not skipped,
        // the block of 2 holds 1 and is, and the result is index 2. k must be below the number
        // still alive.
        int at = 0;
        int left = k + 1;
        for (int step = m_top; step > 0; step /= 2) {
            const int next = at + step;
            if (next <= m_size && m_tree[std::size_t(next)] < left) {
                at = next;
                left -= m_tree[std::size_t(next)];
            }
        }
        return at;
    }

private:
    std::vector<int> m_tree;
    int m_size;
    int m_top = 1;
};

// Points sorted by their cell of a cubic grid, each cell a run of the
// sorted list, for the grouping walk.
class CellRuns
{
public:
    CellRuns(const std::vector<QVector3D>& points, float cell)
        : m_cell(cell)
    {
        std::vector<std::pair<std::int64_t, int>> keyed(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            keyed[i] = {keyOf(points[i]), int(i)};
        // Pairs sort by key and then by index, so the ids within one cell ascend.
        std::sort(keyed.begin(), keyed.end());
        m_sorted.reserve(points.size());
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            // A run is a half-open range of m_sorted. A new key opens it, and each entry of the
            // cell moves its end one further: keys 5, 5, 9 give [0, 2) and [2, 3).
            if (i == 0 || keyed[i].first != keyed[i - 1].first)
                m_runs[keyed[i].first] = {std::uint32_t(i), std::uint32_t(i)};
            m_runs[keyed[i].first].second = std::uint32_t(i + 1);
            m_sorted.push_back(keyed[i].second);
        }
    }

    // Complete only for distances up to the cell size. It also visits the point itself and points
    // already grouped, so the visitor has to filter and to measure the distance.
    template <typename Visit>
    void forEachNear(const QVector3D& p, const Visit& visit) const
    {
        const std::int64_t c[3] = {coord(p.x()), coord(p.y()), coord(p.z())};
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto run = m_runs.find(pack(c[0] + dx, c[1] + dy, c[2] + dz));
                    if (run == m_runs.end())
                        continue;
                    for (std::uint32_t i = run->second.first; i < run->second.second; ++i)
                        visit(m_sorted[i]);
                }
            }
        }
    }

private:
    std::int64_t coord(float v) const
    {
        const double c = std::floor(double(v) / double(m_cell));
        // Keeps the cell number within the 21 signed bits that pack() gives an axis. Points
        // further out share the outermost cell, and a coordinate that is not finite goes to cell
        // 0.
        return std::int64_t(std::clamp(std::isfinite(c) ? c : 0.0, -1048576.0, 1048575.0));
    }
    static std::int64_t pack(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        // The mask turns a negative cell into its low 21 bits, -1 into 2097151, so that its sign
        // bits do not spill into the other axes.
        const std::int64_t mask = (std::int64_t(1) << 21) - 1;
        return ((x & mask) << 42) | ((y & mask) << 21) | (z & mask);
    }
    std::int64_t keyOf(const QVector3D& p) const { return pack(coord(p.x()), coord(p.y()), coord(p.z())); }

    float m_cell;
    std::vector<int> m_sorted;
    std::unordered_map<std::int64_t, std::pair<std::uint32_t, std::uint32_t>> m_runs;
};

// The representative (lowest member) of every group, in the order the
// groups are made.
std::vector<int> representativesFast(const OrvoFacePointList& hang, float bodyRadius)
{
    const int n = int(hang.size());
    const float radius = kGroupRadii * bodyRadius;
    std::vector<QVector3D> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = hang[i]->position;
    // The cell size equals the grouping radius, which is what makes the 27 cells around a seed
    // enough.
    const CellRuns cells(points, radius);
    std::vector<bool> grouped(std::size_t(n), false);
    AliveCounter alive(n);
    std::vector<int> representatives;
    std::vector<int> near;
    for (int left = n; left > 0;) {
        // Picks the same point as takeAt(size / 2) in groupPlain. Of 5 points the first seed is
        // index 2; if index 1 joins it, 0, 3 and 4 are left and kth(1) gives 3.
        const int seed = alive.kth(left / 2);
        grouped[std::size_t(seed)] = true;
        alive.remove(seed);
        --left;
        const QVector3D at = points[std::size_t(seed)];
        near.clear();
        cells.forEachNear(at, [&](int id) {
            if (!grouped[std::size_t(id)] && distance(points[std::size_t(id)], at) < radius)
                near.push_back(id);
        });
        // Neighbours arrive cell by cell. Index order makes the lower index win among equal
        // heights, as in the plain walk.
        std::sort(near.begin(), near.end());
        // The walk order of the group: seed, then the others by index.
        int lowest = -1;
        float lowestZ = kLowestStart;
        // The seed competes first and so keeps a tie against its neighbours.
        if (at.z() < lowestZ) {
            lowest = seed;
            lowestZ = at.z();
        }
        for (int id : near) {
            grouped[std::size_t(id)] = true;
            alive.remove(id);
            if (points[std::size_t(id)].z() < lowestZ) {
                lowest = id;
                lowestZ = points[std::size_t(id)].z();
            }
        }
        left -= int(near.size());
        representatives.push_back(lowest >= 0 ? lowest : seed);
    }
    return representatives;
}

QList<OrvoFacePointList> groupPlain(OrvoFacePointList hang, float bodyRadius)
{
    QList<OrvoFacePointList> groups;
    while (!hang.isEmpty()) {
        const spOrvoFacePoint seed = hang.takeAt(hang.size() / 2);
        OrvoFacePointList group{seed};
        // takeAt() moves the next point into position i, so i advances only past a point that
        // stays. Distance is measured to the seed alone, so groups do not chain: with body radius
        // 1 and the seed at x = 0, a point at 1.5 joins but one at 3 does not.
        for (qsizetype i = 0; i < hang.size();) {
            if (distance(hang[i]->position, seed->position) < kGroupRadii * bodyRadius)
                group.append(hang.takeAt(i));
            else
                ++i;
        }
        groups.append(group);
    }
    return groups;
}

}  // namespace

void clusterHangPointsPlain(OrvoFacePointList& hang, float bodyRadius, OrvoFacePointList& candidates)
{
    const QList<OrvoFacePointList> groups = groupPlain(hang, bodyRadius);
    hang.clear();
    for (const OrvoFacePointList& group : groups) {
        const spOrvoFacePoint rep = lowestMember(group);
        // A representative already listed would otherwise be compared with itself, possibly after
        // removing lower neighbours listed ahead of it.
        if (candidates.contains(rep))
            continue;
        bool keep = true;
        for (qsizetype i = 0; i < candidates.size();) {
            if (distance(candidates[i]->position, rep->position) < kRepresentativeRadii * bodyRadius) {
                // Equal whole heights favour the listed candidate: one at 5.2 holds against a
                // newcomer at 5.9 but yields to one at 6.0. Candidates removed earlier in this
                // pass stay removed even when the newcomer is turned away here.
                if (wholeHeight(candidates[i]) >= wholeHeight(rep)) {
                    keep = false;
                    break;
                }
                candidates.removeAt(i);
                logReplaced();
                continue;
            }
            ++i;
        }
        if (keep)
            candidates.append(rep);
    }
}

void clusterHangPoints(OrvoFacePointList& hang, float bodyRadius, OrvoFacePointList& candidates)
{
    // These are indexes into `hang`, which must stay unchanged until the loop below has finished.
    const std::vector<int> groupRepresentatives = representativesFast(hang, bodyRadius);
    // Listed candidates by listing order; the removed ones stay as holes.
    std::vector<spOrvoFacePoint> listed(candidates.begin(), candidates.end());
    std::vector<bool> removed(listed.size(), false);
    QSet<const OrvoFacePoint*> present;
    const float radius = kRepresentativeRadii * bodyRadius;
    OrvoPointHash hash(radius);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        hash.insert(int(i), listed[i]->position);
        present.insert(listed[i].data());
    }
    std::vector<int> near;
    for (int index : groupRepresentatives) {
        const spOrvoFacePoint rep = hang[index];
        if (present.contains(rep.data()))
            continue;
        near.clear();
        // Ids of replaced candidates leave their cells during the walk, so later lookups do not
        // meet them again.
        hash.forEachNear(
            rep->position, [&](int id) { return bool(removed[std::size_t(id)]); },
            [&](int id) {
                if (distance(listed[std::size_t(id)]->position, rep->position) < radius)
                    near.push_back(id);
            });
        // Ids follow listing order, and that order decides which candidates are replaced before a
        // higher one ends the loop.
        std::sort(near.begin(), near.end());
        bool keep = true;
        for (int id : near) {
            if (wholeHeight(listed[std::size_t(id)]) >= wholeHeight(rep)) {
                keep = false;
                break;
            }
            removed[std::size_t(id)] = true;
            // Lets the same point be listed again if it turns up as a later representative.
            present.remove(listed[std::size_t(id)].data());
            logReplaced();
        }
        if (!keep)
            continue;
        // The id has to equal the index the point gets in `listed`, so this comes before the
        // push_back.
        hash.insert(int(listed.size()), rep->position);
        listed.push_back(rep);
        removed.push_back(false);
        present.insert(rep.data());
    }
    hang.clear();
    candidates.clear();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!removed[i])
            candidates.append(listed[i]);
    }
}

void thinFacePointsPlain(OrvoFacePointList& facePoints, const OrvoFacePointList& candidates, float radius,
                         float height, const std::function<void()>& poll)
{
    for (const spOrvoFacePoint& c : candidates) {
        // Walking backwards keeps the indexes still to be visited valid after a removal.
        for (qsizetype i = facePoints.size() - 1; i >= 0; --i) {
            const spOrvoFacePoint& p = facePoints[i];
            if (distance(p->position, c->position) < radius && p->position.z() > height)
                facePoints.removeAt(i);
        }
        if (poll)
            poll();
    }
}

void thinFacePoints(OrvoFacePointList& facePoints, const OrvoFacePointList& candidates, float radius, float height,
                    const std::function<void()>& poll)
{
    if (candidates.isEmpty() || facePoints.isEmpty())
        return;
    OrvoPointHash hash(radius);
    for (qsizetype i = 0; i < candidates.size(); ++i)
        hash.insert(int(i), candidates[i]->position);
    const auto never = [](int) { return false; };
    OrvoFacePointList kept;
    kept.reserve(facePoints.size());
    for (qsizetype i = 0; i < facePoints.size(); ++i) {
        if (poll && i % kPollEvery == 0)
            poll();
        const spOrvoFacePoint& p = facePoints[i];
        bool near = false;
        // Points at or below `height` are kept without a lookup.
        if (p->position.z() > height) {
            hash.forEachNear(p->position, never, [&](int id) {
                near = near || distance(p->position, candidates[id]->position) < radius;
            });
        }
        if (!near)
            kept.append(p);
    }
    // Assigned only at the end, so a poll that throws leaves the caller's list as it was; the
    // plain form may already have removed points by then.
    facePoints = kept;
}

}  // namespace detail
