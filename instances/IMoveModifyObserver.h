#pragma once

#include <QVector3D>

// Requests of the position panel and the workspace.
class IMoveModifyObserver
{
public:
    virtual ~IMoveModifyObserver() = default;
    virtual void moveTo(const QVector3D& /*target*/) {}
    virtual void dropToPlatform() {}
    virtual void duplicateSelected() {}
    virtual void mirror(int /*axis*/) {}
};
