#pragma once

#include <QObject>

class OrvoGeneralSupportFactory1;
class OrvoModelInstance;
class QOffscreenSurface;
class QOpenGLContext;

// The steps that generate the supports of one model, called in a fixed order
// by the generation job; each reads and writes the strategy's lists.
class OrvoSupportStrategy : public QObject
{
public:
    using QObject::QObject;

    virtual void setModelInstance(OrvoModelInstance* instance) = 0;
    virtual void setContext(QOpenGLContext* context) = 0;
    virtual void setSurface(QOffscreenSurface* surface) = 0;
    virtual void collectHangLinePoints() = 0;
    virtual void clusterHangLinePoints() = 0;
    // A step no caller invokes.
    virtual void reserveStep() {}
    virtual void generateFacePoints() = 0;
    virtual void buildSupportInstances(OrvoGeneralSupportFactory1* factory, bool makeBase) = 0;
    virtual void collectWorldPoints() = 0;
    virtual void placeSupports() = 0;
    virtual void buildTreeBranches() = 0;
    virtual void resolveModelCollisions() = 0;
    virtual void connectSupports() = 0;
};
