// The grow drag's tests: a manager with one or two models and their supports,
// the support parameters set for the test and put back after it, and a
// byte image of every record the manager holds, to show that a cancelled
// drag left nothing behind.
#pragma once

#include "SupportManagerFixture.h"

#include "supportedit/OrvoSupportGrowDrag.h"
#include "supports/OrvoSupportParam.h"

#include <QByteArray>

class SupportGrowTest : public SupportManagerTest
{
protected:
    SupportGrowTest();
    ~SupportGrowTest() override;

    // Touch radius 0.5, head length 1.8, body radius 1, ratio 0.8, base 1.
    void useLittleSupport(bool on);
    // Every record of the listed and free parts, with the identity of its
    // links, in list order.
    QByteArray recordBytes() const;
    // The parts of the drag's provisional store, or none.
    SupportInstanceList provisional() const;
    // Where a part is: "model" (registered with the given model), "free",
    // "provisional" (only under the scene root) or "gone".
    QString placeOf(const spOrvoSupportInstance& part, OrvoModelInstance* model) const;
    // Whether the touch point stands before every part of its model's group
    // that is not a touch point, as generation orders them.
    bool leadsItsGroup(const spOrvoSupportInstance& touch) const;
    // A tray chain without a model, registered as free parts.
    SupportChains::TrayChain freeChain(const QVector3D& top);

    OrvoModelInstance modelA;
    OrvoModelInstance modelB;
    SupportChains::ModelSupports supportsA{&modelA};

private:
    OrvoSupportParam::Snapshot m_saved;
    SupportChains::ModelSupports m_free{nullptr};
};
