/*
 * Copies a small hand-made chain of support parts and checks that the result stands on its own.
 * Parts hold records, and records link to each other and back to a part, so the copier has to
 * rebuild the links among the new records instead of keeping those to the source. The last test
 * takes the same chain through the manager, where duplicating a model must bring its supports
 * along and undo must take them away.
 */
#include "InstancesTestHelpers.h"

#include "instances/OrvoSupportCopier.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoTouchSupportInstance.h"

#include <gtest/gtest.h>

using namespace InstancesTest;

namespace {

// Every record starts with the same end points, so one pair of shifted values fits all of them in
// the checks.
spOrvoSupportPoint record(int type)
{
    auto rec = spOrvoSupportPoint::create();
    rec->type = type;
    rec->startPoint = QVector3D(1, 2, 3);
    rec->endPoint = QVector3D(1, 2, 0);
    rec->startRadius = 0.4f;
    rec->length = 0.5f;
    rec->baseType = 2;
    return rec;
}

// Takes ownership of the part and ties part and record to each other. For a record shared by
// several parts, the last call decides which one it points back to.
template <typename Part>
spOrvoSupportInstance withRecord(Part* part, const spOrvoSupportPoint& rec, int index)
{
    spOrvoSupportInstance shared(part);
    shared->setSupportPoint(rec);
    shared->setIndex(index);
    rec->instance = shared;
    return shared;
}

// A touch point on a head on a column that two body parts share, a base,
// and one part of an unknown type; the records link the way generation does.
struct Chain
{
    Chain()
    {
        touch = record(OrvoSupportPoint::TopTouch);
        head = record(OrvoSupportPoint::TopHead);
        column = record(OrvoSupportPoint::Body);
        base = record(OrvoSupportPoint::Base);
        base->basePoints = {QVector3D(0, 0, 0), QVector3D(4, 0, 0), QVector3D(4, 4, 0)};
        // Has no named type, which makes it the part that the copier leaves out.
        unknown = record(12);
        head->predecessors = {touch};
        column->predecessors = {head, unknown};
        column->successor = base;
        column->braces = {head};
        // The column lists itself, so the copy has to handle a link to the record being copied.
        column->bracedBodies = {column};
        parts = {withRecord(new OrvoTouchSupportInstance(QVector3D(1, 2, 3), 0.3f), touch, 0),
                 withRecord(new OrvoSupportHead(QVector3D(1, 2, 3), QVector3D(1, 2, 2), 0.6f, 0.125f), head, 1),
                 withRecord(new OrvoSupportBody(3, QVector3D(1, 2, 2), QVector3D(1, 2, 1), 0.5f), column, 2),
                 withRecord(new OrvoSupportBody(3, QVector3D(1, 2, 1), QVector3D(1, 2, 0), 0.5f), column, 3),
                 withRecord(new OrvoSupportBase(base->basePoints, QVector3D(), 2, 0.5f, 0.4f), base, 4),
                 withRecord(new OrvoSupportInstance(), unknown, 5)};
        // One part differs from the others, so a flag that is lost or set everywhere shows up.
        parts[2]->setEditFlag(true);
        // The second body part overwrote the link when it was tied to the shared record; this
        // points it back to the first.
        column->instance = parts[2];
    }

    spOrvoSupportPoint touch, head, column, base, unknown;
    SupportInstanceList parts;
};

TEST(SupportCopy, EveryPartAndRecordIsNewAndShiftedByTheOffset)
{
    Chain chain;
    OrvoModelInstance copy;
    const QVector3D d(30, -5, 0);
    OrvoGroup group;
    SupportInstanceList list;
    OrvoSupportCopier(&copy, d).copy(chain.parts, group, list);
    // Six parts go in and five come out. The one left out is the last, so equal positions in both
    // lists still belong together in the loop below.
    ASSERT_EQ(list.size(), 5) << "the part of an unknown type has no copy";
    EXPECT_EQ(group.getNumChildren(), 5u);
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_NE(list[i], chain.parts[i]);
        EXPECT_NE(list[i]->supportPoint(), chain.parts[i]->supportPoint());
        EXPECT_EQ(list[i]->modelInstance(), &copy);
        EXPECT_EQ(list[i]->index(), chain.parts[i]->index());
        EXPECT_EQ(list[i]->editFlag(), chain.parts[i]->editFlag());
        // (1, 2, 3) moved by (30, -5, 0) gives (31, -3, 3).
        EXPECT_EQ(list[i]->supportPoint()->startPoint, QVector3D(31, -3, 3));
        EXPECT_EQ(list[i]->supportPoint()->endPoint, QVector3D(31, -3, 0));
    }
    EXPECT_EQ(list[0]->getPosition(), QVector3D(31, -3, 3));
    const auto* head = dynamic_cast<OrvoSupportHead*>(list[1].data());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->startPoint(), QVector3D(31, -3, 3));
    EXPECT_FLOAT_EQ(head->diameter(), 0.6f);
    EXPECT_FLOAT_EQ(head->secondRadius(), 0.125f);
    const auto* body = dynamic_cast<OrvoSupportBody*>(list[2].data());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->shape(), 3);
    EXPECT_FLOAT_EQ(body->radius(), 0.5f);
    const auto* base = dynamic_cast<OrvoSupportBase*>(list[4].data());
    ASSERT_TRUE(base) << "a base goes through the factory";
    // The corners of the base are moved as well, not only the end points of its record.
    EXPECT_EQ(base->points().first(), QVector3D(30, -5, 0));
    EXPECT_EQ(base->baseType(), 2);
}

TEST(SupportCopy, ASharedRecordIsSharedByTheCopiesAndGetsItsLinksOnce)
{
    Chain chain;
    OrvoModelInstance copy;
    OrvoGroup group;
    SupportInstanceList list;
    OrvoSupportCopier(&copy, QVector3D(10, 0, 0)).copy(chain.parts, group, list);
    const spOrvoSupportPoint column = list[2]->supportPoint();
    // Two body parts share one record in the source, so their copies must share one new record and
    // not get one each.
    EXPECT_EQ(list[3]->supportPoint(), column);
    ASSERT_EQ(column->predecessors.size(), 2) << "links filled once, not once per part";
    EXPECT_EQ(column->predecessors[0], list[1]->supportPoint());
    // The link keeps its place in the list as a null entry, so code that walks the predecessors of
    // a copy has to expect one.
    EXPECT_TRUE(column->predecessors[1].isNull()) << "a link to a part without a copy is empty";
    EXPECT_EQ(column->successor.toStrongRef(), list[4]->supportPoint());
    // Points back to the first body part, as in the source, though the second uses the record too.
    EXPECT_EQ(column->instance.toStrongRef(), list[2]);
    ASSERT_EQ(column->braces.size(), 1);
    EXPECT_EQ(column->braces[0], list[1]->supportPoint());
    ASSERT_EQ(column->bracedBodies.size(), 1);
    // The link to itself must lead to the new record; leading to the source would tie the two
    // chains together.
    EXPECT_EQ(column->bracedBodies[0].toStrongRef(), column);
    EXPECT_EQ(list[1]->supportPoint()->predecessors, QList<spOrvoSupportPoint>({list[0]->supportPoint()}));
}

TEST(SupportCopy, DuplicatingASupportedModelGivesTheCopyItsOwnSupports)
{
    ManagerFixture f;
    const auto source = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(0, 0, 5)));
    f.add({source});
    Chain chain;
    auto group = spOrvoGroup::create();
    auto list = spSupportInstanceList::create(chain.parts);
    // Puts the chain into the editor directly, as the supports that the source model already has.
    f.supports.held.insert(source->instance.data(), qMakePair(group, list));
    f.manager->duplicateSelected();
    // After duplicating, the copy alone is selected, which is how it is found here.
    ASSERT_EQ(f.manager->selectedRecords().size(), 1);
    OrvoModelInstance* copy = f.manager->selectedRecords().first()->instance.data();
    ASSERT_TRUE(f.supports.held.contains(copy)) << "the copy's supports reach the editor with the add";
    const spSupportInstanceList copied = f.supports.held.value(copy).second;
    ASSERT_EQ(copied->size(), 5);
    // The shift is measured, not assumed: where the copy lands is up to the manager, but it stays
    // at the same height, and the supports must move by exactly the same amount.
    const QVector3D d = copy->getPosition() - source->instance->getPosition();
    EXPECT_FLOAT_EQ(d.z(), 0.0f);
    EXPECT_NE(d, QVector3D());
    EXPECT_EQ(copied->first()->getPosition(), QVector3D(1, 2, 3) + d);
    // Undoing the duplication has to take the copied supports out of the editor together with the
    // model.
    f.stack.undo();
    EXPECT_FALSE(f.supports.held.contains(copy));
}

}  // namespace
