/*
 * Duplicates a model's supports for a copy of the model, moved by a fixed offset, and rebuilds the
 * links between them. The work takes two passes: copy() first makes the new parts and records and
 * enters them in m_parts and m_records under their source pointers, then linkRecord uses these
 * maps to turn each source link into one between copies. Links can point to parts later in the
 * list, so they can't be filled before the first pass is over. A link to something that was not
 * copied ends up null.
 */
#include "instances/OrvoSupportCopier.h"

#include "instances/detail/OrvoInstancesLog.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"

namespace {

template <typename Part>
const Part* partAs(const OrvoSupportInstance& part)
{
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, which
    // copyPart uses as its test.
    return dynamic_cast<const Part*>(&part);
}

}  // namespace

OrvoSupportCopier::OrvoSupportCopier(OrvoModelInstance* copy, const QVector3D& offset)
    : m_copy(copy), m_offset(offset)
{
}

QList<QVector3D> OrvoSupportCopier::shifted(const QList<QVector3D>& points) const
{
    QList<QVector3D> result;
    result.reserve(points.size());
    for (const QVector3D& point : points)
        result.append(point + m_offset);
    return result;
}

// The part's class is chosen by its record's code; a part whose node does not
// match its code, or whose code is unknown, has no copy.
spOrvoSupportInstance OrvoSupportCopier::copyPart(const OrvoSupportInstance& part) const
{
    // Needs a part with a record; copy() filters out the others first.
    const OrvoSupportPoint& rec = *part.supportPoint();
    const QVector3D d = m_offset;
    switch (rec.type) {
    case OrvoSupportPoint::TopTouch:
    case OrvoSupportPoint::BottomTouch:
        if (const auto* touch = partAs<OrvoTouchSupportInstance>(part))
            return spOrvoSupportInstance(new OrvoTouchSupportInstance(touch->getPosition() + d, touch->radius()));
        break;
    case OrvoSupportPoint::TopHead:
    case OrvoSupportPoint::BottomHead:
        if (const auto* head = partAs<OrvoSupportHead>(part))
            return spOrvoSupportInstance(new OrvoSupportHead(head->startPoint() + d, head->endPoint() + d,
                                                             head->diameter(), head->secondRadius()));
        break;
    case OrvoSupportPoint::TopJoint:
    case OrvoSupportPoint::BottomJoint:
        if (const auto* joint = partAs<OrvoSupportJoint>(part))
            return spOrvoSupportInstance(new OrvoSupportJoint(joint->getPosition() + d, joint->radius()));
        break;
    case OrvoSupportPoint::Body:
    case OrvoSupportPoint::Brace:
    case OrvoSupportPoint::Strut:
        if (const auto* body = partAs<OrvoSupportBody>(part))
            return spOrvoSupportInstance(new OrvoSupportBody(body->shape(), body->startPoint() + d,
                                                             body->endPoint() + d, body->diameter() * 0.5f));
        break;
    case OrvoSupportPoint::Foot:
        if (const auto* foot = partAs<OrvoSupportFoot>(part))
            return spOrvoSupportInstance(new OrvoSupportFoot(foot->shape(), foot->startPoint() + d,
                                                             foot->endPoint() + d, foot->diameter() * 0.5f));
        break;
    case OrvoSupportPoint::Base: {
        // A base is rebuilt from its record rather than from the node, with the offset already
        // added to its outline points.
        OrvoGeneralSupportFactory1 factory;
        return factory.createBase(shifted(rec.basePoints), QVector3D(0.0f, 0.0f, 0.0f), rec.baseType, rec.length,
                                  rec.startRadius);
    }
    default:
        break;
    }
    qCWarning(lcInstances) << "support part of type" << rec.type << "has no copy; links to it are left empty";
    return {};
}

spOrvoSupportPoint OrvoSupportCopier::copyRecord(const OrvoSupportPoint& rec) const
{
    auto copy = spOrvoSupportPoint::create();
    // Only positions take the offset. Direction, length and radii are the same after a shift, so
    // they are copied as they are, and the links stay empty until linkRecord.
    copy->startPoint = rec.startPoint + m_offset;
    copy->startRadius = rec.startRadius;
    copy->endPoint = rec.endPoint + m_offset;
    copy->endRadius = rec.endRadius;
    copy->direction = rec.direction;
    copy->length = rec.length;
    copy->visited = rec.visited;
    copy->type = rec.type;
    copy->shape = rec.shape;
    copy->baseType = rec.baseType;
    copy->basePoints = shifted(rec.basePoints);
    return copy;
}

spOrvoSupportPoint OrvoSupportCopier::recordCopy(const spOrvoSupportPoint& record) const
{
    // value() returns a null pointer for a record that is not in the map, which is how links out
    // of the copied set become empty.
    return record ? m_records.value(record.data()) : spOrvoSupportPoint();
}

void OrvoSupportCopier::linkRecord(const OrvoSupportPoint& source, OrvoSupportPoint& copy) const
{
    // A predecessor without a copy still adds a null entry, so the list keeps its length and order
    // and readers must expect nulls. As entries are appended, a record may be linked only once.
    for (const auto& predecessor : source.predecessors)
        copy.predecessors.append(recordCopy(predecessor));
    copy.successor = recordCopy(source.successor.toStrongRef());
    // The source's own reference decides which part the copy names when several parts share the
    // record. It is weak, so it may have expired and then gives null.
    const QSharedPointer<OrvoSupportInstance> made = source.instance.toStrongRef();
    copy.instance = made ? m_parts.value(made.data()) : spOrvoSupportInstance();
    for (const auto& brace : source.braces)
        copy.braces.append(recordCopy(brace));
    for (const auto& body : source.bracedBodies)
        copy.bracedBodies.append(recordCopy(body.toStrongRef()));
}

void OrvoSupportCopier::copy(const SupportInstanceList& source, OrvoGroup& group, SupportInstanceList& list)
{
    m_parts.reserve(source.size());
    m_records.reserve(source.size());
    // The list may already hold parts; the copies are added behind them.
    list.reserve(list.size() + source.size());
    for (const spOrvoSupportInstance& part : source) {
        if (!part || !part->supportPoint())
            continue;
        spOrvoSupportInstance copy = copyPart(*part);
        // A part that could not be copied gets no map entry either, so links to it resolve to null
        // later.
        if (!copy)
            continue;
        copy->setModelInstance(m_copy);
        copy->setIndex(part->index());
        copy->setEditFlag(part->editFlag());
        list.append(copy);
        m_parts.insert(part.data(), copy);
        group.addChild(copy);
        const OrvoSupportPoint* rec = part->supportPoint().data();
        // Parts sharing a record in the source must share one in the copy: for two parts on the
        // same record, the second finds the entry made by the first.
        if (!m_records.contains(rec))
            m_records.insert(rec, copyRecord(*rec));
        copy->setSupportPoint(m_records.value(rec));
    }
    // Each record's links are filled once, however many parts share it.
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it)
        linkRecord(*it.key(), *it.value());
}
