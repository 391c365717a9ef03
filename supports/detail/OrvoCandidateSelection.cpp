#include "supports/detail/OrvoCandidateSelection.h"

#include "supports/detail/OrvoPointHash.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace detail {

namespace {

constexpr float kGroupRadii = 2.0f;
constexpr float kRepresentativeRadii = 1.3f;
constexpr float kLowestStart = 1000.0f;
constexpr int kPollEvery = 4096;

float distance(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length();
}

double wholeHeight(const spOrvoFacePoint& p)
{
    return std::trunc(double(p->position.z()));
}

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
        m_top = 1;
        while (m_top * 2 <= n)
            m_top *= 2;
    }
    void remove(int index)
    {
        for (int i = index + 1; i <= m_size; i += i & -i)
            --m_tree[std::size_t(i)];
    }
    // Index of the k-th (from 0) point still alive.
    int kth(int k) const
    {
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

QList<OrvoFacePointList> groupFast(const OrvoFacePointList& hang, float bodyRadius)
{
    const int n = int(hang.size());
    const float radius = kGroupRadii * bodyRadius;
    OrvoPointHash hash(radius);
    for (int i = 0; i < n; ++i)
        hash.insert(i, hang[i]->position);
    std::vector<bool> grouped(std::size_t(n), false);
    AliveCounter alive(n);
    QList<OrvoFacePointList> groups;
    std::vector<int> near;
    for (int left = n; left > 0;) {
        const int seed = alive.kth(left / 2);
        grouped[std::size_t(seed)] = true;
        alive.remove(seed);
        --left;
        const QVector3D at = hang[seed]->position;
        near.clear();
        hash.forEachNear(
            at, [&](int id) { return bool(grouped[std::size_t(id)]); },
            [&](int id) {
                if (distance(hang[id]->position, at) < radius)
                    near.push_back(id);
            });
        std::sort(near.begin(), near.end());
        OrvoFacePointList group{hang[seed]};
        for (int id : near) {
            grouped[std::size_t(id)] = true;
            alive.remove(id);
            group.append(hang[id]);
        }
        left -= int(near.size());
        groups.append(group);
    }
    return groups;
}

QList<OrvoFacePointList> groupPlain(OrvoFacePointList hang, float bodyRadius)
{
    QList<OrvoFacePointList> groups;
    while (!hang.isEmpty()) {
        const spOrvoFacePoint seed = hang.takeAt(hang.size() / 2);
        OrvoFacePointList group{seed};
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
        if (candidates.contains(rep))
            continue;
        bool keep = true;
        for (qsizetype i = 0; i < candidates.size();) {
            if (distance(candidates[i]->position, rep->position) < kRepresentativeRadii * bodyRadius) {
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
    const QList<OrvoFacePointList> groups = groupFast(hang, bodyRadius);
    hang.clear();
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
    for (const OrvoFacePointList& group : groups) {
        const spOrvoFacePoint rep = lowestMember(group);
        if (present.contains(rep.data()))
            continue;
        near.clear();
        hash.forEachNear(
            rep->position, [&](int id) { return bool(removed[std::size_t(id)]); },
            [&](int id) {
                if (distance(listed[std::size_t(id)]->position, rep->position) < radius)
                    near.push_back(id);
            });
        std::sort(near.begin(), near.end());
        bool keep = true;
        for (int id : near) {
            if (wholeHeight(listed[std::size_t(id)]) >= wholeHeight(rep)) {
                keep = false;
                break;
            }
            removed[std::size_t(id)] = true;
            present.remove(listed[std::size_t(id)].data());
            logReplaced();
        }
        if (!keep)
            continue;
        hash.insert(int(listed.size()), rep->position);
        listed.push_back(rep);
        removed.push_back(false);
        present.insert(rep.data());
    }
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
        if (p->position.z() > height) {
            hash.forEachNear(p->position, never, [&](int id) {
                near = near || distance(p->position, candidates[id]->position) < radius;
            });
        }
        if (!near)
            kept.append(p);
    }
    facePoints = kept;
}

}  // namespace detail
