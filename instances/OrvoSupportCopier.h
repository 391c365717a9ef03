#pragma once

#include "instances/OrvoSupportTypes.h"

#include <QHash>
#include <QVector3D>

class OrvoModelInstance;

// Copies the support parts of one model for its duplicate: every part and
// every record is new, shifted by the duplicate's offset; parts that shared a
// record share its copy, and the links between records point at the copies.
class OrvoSupportCopier
{
public:
    OrvoSupportCopier(OrvoModelInstance* copy, const QVector3D& offset);

    // Fills group and list (both empty) with copies of the source parts.
    void copy(const SupportInstanceList& source, OrvoGroup& group, SupportInstanceList& list);

private:
    spOrvoSupportInstance copyPart(const OrvoSupportInstance& part) const;
    spOrvoSupportPoint copyRecord(const OrvoSupportPoint& record) const;
    spOrvoSupportPoint recordCopy(const spOrvoSupportPoint& record) const;
    void linkRecord(const OrvoSupportPoint& source, OrvoSupportPoint& copy) const;
    QList<QVector3D> shifted(const QList<QVector3D>& points) const;

    OrvoModelInstance* const m_copy;
    const QVector3D m_offset;
    QHash<const OrvoSupportInstance*, spOrvoSupportInstance> m_parts;
    QHash<const OrvoSupportPoint*, spOrvoSupportPoint> m_records;
};
