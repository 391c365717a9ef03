#pragma once

#include <QList>
#include <QString>

class OrvoModelInstance;

// The job panel's model list as the instance manager drives it; the job panel
// implements it so this folder need not know the panel.
class OrvoModelListDelegate
{
public:
    virtual ~OrvoModelListDelegate() = default;
    virtual void addModelItem(const QString& /*name*/, OrvoModelInstance* /*instance*/) {}
    virtual void removeModelItem(const QString& /*name*/, OrvoModelInstance* /*instance*/) {}
    // checkState: 0 not ticked, 2 ticked.
    virtual void setModelItemsVisible(const QList<OrvoModelInstance*>& /*instances*/, int /*checkState*/) {}
    virtual void syncModelSelection(OrvoModelInstance* /*instance*/, bool /*selected*/) {}
    // The listed models' "Needs Repair" marks follow their defective flags.
    virtual void refreshRepairMarks(const QList<OrvoModelInstance*>& /*instances*/) {}
};
