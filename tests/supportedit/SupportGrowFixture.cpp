/*
 * Fixes the shared support parameters for the length of a test and reports the manager's state
 * around a drag. The constructor saves the old settings and the destructor puts them back, so a
 * test may change them in between. A test takes recordBytes before and after an operation and
 * compares the two; the other queries follow single parts from the provisional store to their
 * registered place.
 */
#include "SupportGrowFixture.h"

#include <QDataStream>

namespace {

// Links are written as addresses, so a link to an equal but different record counts as a change; a
// weak link whose target is gone is written as 0.
void writeRecord(QDataStream& out, const OrvoSupportPoint& r)
{
    out << r.startPoint << r.startRadius << r.endPoint << r.endRadius << r.direction << r.length << r.visited
        << r.type << r.shape << r.baseType << r.basePoints;
    out << quintptr(r.successor.toStrongRef().data()) << quintptr(r.instance.toStrongRef().data());
    for (const spOrvoSupportPoint& p : r.predecessors)
        out << quintptr(p.data());
    for (const spOrvoSupportPoint& b : r.braces)
        out << quintptr(b.data());
    for (const QWeakPointer<OrvoSupportPoint>& b : r.bracedBodies)
        out << quintptr(b.toStrongRef().data());
}

}  // namespace

// The snapshot is taken in the initializer, before the body overwrites the shared instance.
SupportGrowTest::SupportGrowTest() : m_saved(OrvoSupportParam::instance()->snapshot())
{
    OrvoSupportParam& p = *OrvoSupportParam::instance();
    p.setTouchRadius(0.5f, false);
    p.setHeadLength(1.8f, false);
    p.setBodyRadius(1.0f, false);
    p.setHeadRatio(0.8f, false);
    p.setBaseThickness(1.0f, false);
    p.setBaseType(1);
    p.setLittleSupport(false);
    p.setMode(1);
}

// Also runs after a failed test. A parameter newly set in the constructor has to be restored here
// as well.
SupportGrowTest::~SupportGrowTest()
{
    OrvoSupportParam& p = *OrvoSupportParam::instance();
    p.setTouchRadius(m_saved.touchRadius, false);
    p.setHeadLength(m_saved.headLength, false);
    p.setBodyRadius(m_saved.bodyRadius, false);
    p.setHeadRatio(m_saved.headRatio, false);
    p.setBaseThickness(m_saved.baseThickness, false);
    p.setBaseType(m_saved.baseType);
    p.setLittleSupport(m_saved.littleSupport);
    p.setMode(m_saved.mode);
}

void SupportGrowTest::useLittleSupport(bool on)
{
    OrvoSupportParam::instance()->setLittleSupport(on);
}

QByteArray SupportGrowTest::recordBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const auto writeList = [&](const spSupportInstanceList& list) {
        if (!list)
            return;
        for (const spOrvoSupportInstance& part : *list) {
            out << quintptr(part.data()) << quintptr(part->modelInstance());
            if (part->supportPoint())
                writeRecord(out, *part->supportPoint());
        }
    };
    for (auto it = manager.supportLists().cbegin(); it != manager.supportLists().cend(); ++it) {
        // Written even when the list is empty, so a model entry left behind shows up.
        out << quintptr(it.key());
        writeList(it.value());
    }
    writeList(manager.freeSupports());
    // Catches parts still drawn under the root though no list holds them.
    out << qint32(root->getChildren().size());
    return bytes;
}

SupportInstanceList SupportGrowTest::provisional() const
{
    const OrvoSupportGrowDrag& drag = manager.growDrag();
    if (!drag.fromModel().isEmpty())
        return *drag.fromModel().first();
    if (drag.fromTray())
        return *drag.fromTray();
    if (drag.fromSupport())
        return *drag.fromSupport();
    return {};
}

QString SupportGrowTest::placeOf(const spOrvoSupportInstance& part, OrvoModelInstance* model) const
{
    const spSupportInstanceList list = manager.supportLists().value(model);
    // List and part have to agree: a listed part that names another model does not count.
    if (model && list && list->contains(part) && part->modelInstance() == model)
        return QStringLiteral("model");
    if (manager.freeSupports()->contains(part))
        return QStringLiteral("free");
    if (root->containsNode(part.data()))
        return QStringLiteral("provisional");
    for (const spSupportInstanceList& other : manager.supportLists())
        if (other->contains(part))
            return QStringLiteral("other model");
    return QStringLiteral("gone");
}

bool SupportGrowTest::leadsItsGroup(const spOrvoSupportInstance& touch) const
{
    const spOrvoGroup group = manager.supportGroups().value(touch->modelInstance());
    if (!group)
        return false;
    for (const spOrvoNode& child : group->getChildren()) {
        if (child.data() == touch.data())
            return true;
        // Earlier touch points are passed over: in touch, touch, head the second touch leads; in
        // touch, head, touch the last does not. A child that is not a support part also ends the
        // search.
        const auto* part = dynamic_cast<const OrvoSupportInstance*>(child.data());
        if (!part || !part->isTouchType())
            return false;
    }
    return false;
}

SupportChains::TrayChain SupportGrowTest::freeChain(const QVector3D& top)
{
    SupportChains::TrayChain chain = SupportChains::trayChain(m_free, top);
    for (const spOrvoSupportInstance& part : chain.parts()) {
        m_free.group->removeChild(part.data());
        manager.addFreeSupport(part);
    }
    return chain;
}
