#pragma once

#include "scene/OrvoPickPassVistor.h"

#include <QMap>

class QColor;

// Draws every billboard of a subtree in a colour of its own (ids from 0 in
// each pass) and maps a read-back colour back to the billboard.
class OrvoPickBillboradVistor : public OrvoPickPassVistor
{
public:
    OrvoPickBillboradVistor();
    ~OrvoPickBillboradVistor() override;

    using OrvoPickPassVistor::apply;
    void apply(OrvoBillBoard& node) override;

    // Null for a colour no billboard got in this pass.
    OrvoBillBoard* billboardForColor(const QColor& color) const;

private:
    QMap<int, OrvoBillBoard*> m_idMap;
    int m_nextId = 0;
};
