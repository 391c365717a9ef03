// Hand-built supports with real part nodes and linked records, as generation
// leaves them: tray chains (touch point, head, joint, body, foot), braces
// between bodies and a base under the feet. Shared by the support editing
// tests and benchmarks.
#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QList>
#include <QVector3D>

class OrvoModelInstance;

namespace SupportChains {

// The parts of one tray chain, top down.
struct TrayChain
{
    spOrvoSupportInstance touch;
    spOrvoSupportInstance head;
    spOrvoSupportInstance joint;
    spOrvoSupportInstance body;
    spOrvoSupportInstance foot;

    SupportInstanceList parts() const { return {touch, head, joint, body, foot}; }
};

// The parts of a chain that stands on the model, top down.
struct ModelChain
{
    spOrvoSupportInstance touch;
    spOrvoSupportInstance head;
    spOrvoSupportInstance joint;
    spOrvoSupportInstance body;
    spOrvoSupportInstance lowerJoint;
    spOrvoSupportInstance lowerHead;
    spOrvoSupportInstance lowerTouch;

    SupportInstanceList parts() const { return {touch, head, joint, body, lowerJoint, lowerHead, lowerTouch}; }
};

// A strut between two model points, with a touch point at each end.
struct StrutChain
{
    spOrvoSupportInstance touch;
    spOrvoSupportInstance strut;
    spOrvoSupportInstance lowerTouch;

    SupportInstanceList parts() const { return {touch, strut, lowerTouch}; }
};

// One model's supports: its group and list, filled part by part.
struct ModelSupports
{
    OrvoModelInstance* model = nullptr;
    spOrvoGroup group;
    spSupportInstanceList list;
    QList<TrayChain> chains;

    explicit ModelSupports(OrvoModelInstance* owner);
    void add(const spOrvoSupportInstance& part);
};

// A record with the values of a new record, then the given ones.
spOrvoSupportPoint record(int type, const QVector3D& start, const QVector3D& end, float startRadius,
                          float endRadius);

// A chain from the touch point at top straight down to the tray.
TrayChain trayChain(ModelSupports& supports, const QVector3D& top, float headLength = 3.0f,
                    float touchRadius = 0.5f, float bodyRadius = 1.0f);
// A chain from the touch point at top straight down onto the model point
// at bottom, its lower head pointing straight up.
ModelChain modelChain(ModelSupports& supports, const QVector3D& top, const QVector3D& bottom,
                      float headLength = 2.0f, float touchRadius = 0.5f, float bodyRadius = 1.0f);
// A strut from top down to bottom.
StrutChain strut(ModelSupports& supports, const QVector3D& top, const QVector3D& bottom, float radius = 0.5f);
// A brace between two bodies, listed on both; its part joins the first's model.
spOrvoSupportInstance brace(ModelSupports& supports, const TrayChain& a, const TrayChain& b);
// A base of the given type (1 Point, 2 Linear, 4 Full) under all feet so far.
spOrvoSupportInstance base(ModelSupports& supports, int baseType, float height = 1.0f, float radius = 1.0f);
// A free part (no model), not yet anywhere.
spOrvoSupportInstance freeJoint(const QVector3D& at, float radius = 0.5f);

// rows x columns chains spaced `spacing` apart around centre, tops at z.
void grid(ModelSupports& supports, int rows, int columns, float spacing, const QVector3D& centre, float z);

}  // namespace SupportChains
