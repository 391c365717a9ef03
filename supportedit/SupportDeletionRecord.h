#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QList>
#include <QPair>

// What one deletion of support parts took away, so that its command can put
// every part and every link back. The parts are held by shared pointers: a
// record keeps alive whatever it can restore.
class SupportDeletionRecord
{
public:
    // The braces filed under one part: for a deleted body the braces it
    // carried, for a kept part the braces that joined it to a deleted body.
    struct BraceLinks
    {
        spOrvoSupportInstance part;
        spSupportInstanceList braces;
    };
    using RecordLink = QPair<spOrvoSupportPoint, spOrvoSupportPoint>;

    // The deleted parts per model; parts without a model under the null model.
    SupportListMap deletedParts;
    QList<BraceLinks> bracesOfDeletedBodies;
    QList<BraceLinks> bracesToUnlink;
    // Each deleted record whose lower neighbour stays, with that neighbour.
    QList<RecordLink> lowerLinks;
    // Selected braces, cut out of the records they join and joined back on undo.
    QList<spOrvoSupportPoint> deletedBraces;

    bool isEmpty() const
    {
        for (const spSupportInstanceList& parts : deletedParts)
            if (parts && !parts->isEmpty())
                return false;
        return true;
    }
};
