#pragma once

#include "scene/OrvoSupportData.h"

#include <QSharedPointer>
#include <QString>

// Makes the mesh of one support part. Builders are made on the stack or held
// by a shared pointer of their own type, never deleted through this interface.
class OrvoSupportBuilder
{
public:
    // The mesh to build into; builders that hand out shared meshes ignore it.
    virtual void setSupportData(QSharedPointer<OrvoSupportData> data) = 0;
    virtual QSharedPointer<OrvoSupportData> build(int shape) = 0;

    // True when every built-in part mesh loaded; parts of a kind whose mesh
    // failed draw nothing and add nothing to a slice, so callers should stop
    // with a message when this is false.
    static bool resourcesLoaded();

protected:
    ~OrvoSupportBuilder() = default;

    // Loads one built-in part mesh; a failure is logged and leaves it empty.
    static QSharedPointer<OrvoSupportData> loadSharedMesh(const QString& resource, const QString& name = {});
};
