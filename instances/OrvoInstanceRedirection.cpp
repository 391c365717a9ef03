/*
 * Turns a model so that its most frequent normal points down, working on a snapshot. autoOrient
 * counts one normal per triangle, picks the largest group and gets the turn from turnToFloor; the
 * rotation is written last, so a cancel leaves it untouched. perturbRotation is a separate step
 * that tilts the snapshot by small random angles.
 */
#include "instances/OrvoInstanceRedirection.h"

#include "core/OrvoProgressHandler.h"
#include "instances/OrvoNormalGroups.h"
#include "scene/OrvoModelInstance.h"

#include <QMatrix3x3>
#include <QRandomGenerator64>

namespace {

// Reports a fraction only when it has grown by more than 0.01 since the last.
class RedirectionReporter
{
public:
    explicit RedirectionReporter(OrvoProgressHandler* handler) : m_handler(handler) {}
    void restart() { m_last = 0.0f; }
    void report(double value)
    {
        const float p = float(value);
        // Written as a negation so that a NaN is refused too.
        if (!m_handler || !(p > m_last + 0.01f))
            return;
        m_handler->setStageProgress(p);
        m_last = p;
    }

private:
    OrvoProgressHandler* m_handler;
    float m_last = 0.0f;
};

std::uint32_t redirectionDrawFromGlobal()
{
    return QRandomGenerator64::global()->generate();
}

}  // namespace

OrvoInstanceRedirection::OrvoInstanceRedirection(QObject* parent)
    : QObject(parent), m_random(&redirectionDrawFromGlobal)
{
}

OrvoInstanceRedirection::~OrvoInstanceRedirection() = default;

void OrvoInstanceRedirection::setRandomSource(std::function<std::uint32_t()> source)
{
    // An empty function brings back the global generator, so m_random stays callable.
    m_random = source ? std::move(source) : std::function<std::uint32_t()>(&redirectionDrawFromGlobal);
}

QQuaternion OrvoInstanceRedirection::turnToFloor(const ArrangeSnapshot& entry, const QVector3D& meshNormal)
{
    // The turn acts inside the mirror: it must bring the normal to the mirror
    // image of -Z, which the mirror then shows as -Z.
    QMatrix4x4 rotationScale;
    rotationScale.rotate(entry.rotation);
    rotationScale.scale(entry.scale);
    // Normals need the inverse transpose: under uneven scale the plain matrix would leave them no
    // longer perpendicular to their faces.
    const QMatrix3x3 normalMatrix = rotationScale.normalMatrix();
    const QVector3D n(meshNormal.x() * normalMatrix(0, 0) + meshNormal.y() * normalMatrix(0, 1) +
                          meshNormal.z() * normalMatrix(0, 2),
                      meshNormal.x() * normalMatrix(1, 0) + meshNormal.y() * normalMatrix(1, 1) +
                          meshNormal.z() * normalMatrix(1, 2),
                      meshNormal.x() * normalMatrix(2, 0) + meshNormal.y() * normalMatrix(2, 1) +
                          meshNormal.z() * normalMatrix(2, 2));
    const float down = (entry.mirrorFlags & OrvoModelInstance::MirrorZ) ? 1.0f : -1.0f;
    return QQuaternion::rotationTo(n, QVector3D(0.0f, 0.0f, down));
}

bool OrvoInstanceRedirection::autoOrient(ArrangeSnapshot& entry, OrvoProgressHandler* handler, int i, int n)
{
    try {
        // Model i of n owns the progress from i/n to (i + 1)/n, half for counting and half for
        // choosing. With i = 1 and n = 4, counting runs from 0.25 to 0.375 and choosing on towards
        // 0.5.
        const double share = n > 0 ? 1.0 / n : 1.0;
        const double start = n > 0 ? double(i) / n : 0.0;
        RedirectionReporter reporter(handler);
        OrvoNormalGroups counter;
        const QList<QVector3D> empty;
        const QList<QVector3D>& normals = entry.normals ? *entry.normals : empty;
        // Normals are read in threes and only the first of each counts; an incomplete last three
        // is ignored, so 10 normals give 3 entries.
        const qsizetype c = normals.size() - normals.size() % 3;
        counter.reserve(std::size_t(c / 3));
        for (qsizetype off = 0; off < c; off += 3) {
            if ((off / 3) % kTrianglesPerPoll == 0) {
                if (m_cancel.load())
                    throw Cancelled;
                reporter.report(double(off) / double(c) * 0.5 * share + start);
            }
            counter.add(normals[off]);
        }
        if (m_cancel.load())
            throw Cancelled;
        std::vector<OrvoNormalGroups::Group> groups;
        if (!counter.takeGroups(groups, [this] { return m_cancel.load(); }))
            throw Cancelled;
        // Without this the first report of the choosing half could be dropped as too close to the
        // last one from counting.
        reporter.restart();
        std::size_t chosen = 0;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            if (k % kTrianglesPerPoll == 0) {
                if (m_cancel.load())
                    throw Cancelled;
                reporter.report((double(k) / double(groups.size()) * 0.5 + 0.5) * share + start);
            }
            // On a tie the earlier group stays chosen.
            if (groups[k].count > groups[chosen].count)
                chosen = k;
        }
        // A cancel raised during the last report still leaves the model as it was.
        if (m_cancel.load())
            throw Cancelled;
        if (groups.empty())
            return true;
        // The new turn goes on the left so that it acts after the current rotation, which
        // turnToFloor has already applied to the normal.
        entry.rotation = turnToFloor(entry, groups[chosen].key) * entry.rotation;
        return true;
    } catch (WorkStatus) {
        if (handler)
            handler->setStageProgress(0.0f);
        return false;
    }
}

void OrvoInstanceRedirection::perturbRotation(ArrangeSnapshot& entry)
{
    const std::uint32_t a = m_random();
    const std::uint32_t b = m_random();
    const std::uint32_t c = m_random();
    // Whole degrees: X gets 5 to 14, Y -6 to -4, Z 10 to 19, so no angle is zero. Draws of 7, 4
    // and 23 give 12, -5 and 13.
    const float aboutX = float(a % 10u) + 5.0f;
    const float aboutY = float(b % 3u) - 6.0f;
    const float aboutZ = float(c % 10u) + 10.0f;
    const QQuaternion qX = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), aboutX);
    const QQuaternion qY = QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), aboutY);
    const QQuaternion qZ = QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), aboutZ);
    // Applied after the existing rotation, about the fixed axes in the order X, Y, Z; another
    // order gives another pose.
    entry.rotation = qZ * (qY * (qX * entry.rotation));
}
