/*
 * Builds support parts for tests by hand: for each part it fills a record, links the records from
 * top to bottom, has the factory make a node for each, and ties the two together. The finished
 * parts go through ModelSupports::add into one model's list and group, except a free joint, which
 * is handed back unattached. Tray chains are also remembered in the chains list, and the base
 * takes its points from there, so it must be built after the chains it should stand under.
 */
#include "SupportChains.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportBody.h"

namespace SupportChains {

namespace {

// Every foot fills z 0 to 1, so a tray chain needs its top above headLength + 1. With the default
// head of 3 that means above z 4; at z 4 the body has no length, and below that it would run
// upwards.
constexpr float kFootHeight = 1.0f;

// Sets both directions of a link, since the invariant checks demand that they agree. A lower
// record can collect several upper ones, but a record has a single successor: a second call with
// the same upper record replaces its way down while the earlier lower one still lists it.
void linkDown(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    upper->successor = lower;
    lower->predecessors.append(upper);
}

// Ties node and record to each other. The record's link back to its part is weak, so the caller
// must keep the returned part alive, normally by adding it to a ModelSupports. A null model marks
// the part as free.
spOrvoSupportInstance made(const spOrvoSupportInstance& part, const spOrvoSupportPoint& rec, OrvoModelInstance* model)
{
    part->setSupportPoint(rec);
    part->setModelInstance(model);
    rec->instance = part;
    rec->visited = true;
    return part;
}

}  // namespace

// Group and list exist from the start, both empty, so add can use them at once. The owner may be
// null; base then falls back to the origin for its position.
ModelSupports::ModelSupports(OrvoModelInstance* owner)
    : model(owner), group(spOrvoGroup::create()), list(spSupportInstanceList::create())
{
}

// The index is read before the append, so it equals the part's position in the list: a first tray
// chain gets 0 to 4, the next 5 to 9. List and group must grow together, because a part in just
// one of them counts as a violation.
void ModelSupports::add(const spOrvoSupportInstance& part)
{
    part->setIndex(int(list->size()));
    list->append(part);
    group->addChild(part);
}

// The length follows from the two points and is 0 for touch points and joints, whose points
// coincide. The direction is left alone, so callers set it where a part needs one.
spOrvoSupportPoint record(int type, const QVector3D& start, const QVector3D& end, float startRadius, float endRadius)
{
    auto rec = spOrvoSupportPoint::create();
    rec->type = type;
    rec->startPoint = start;
    rec->endPoint = end;
    rec->startRadius = startRadius;
    rec->endRadius = endRadius;
    rec->length = (end - start).length();
    return rec;
}

// For a top at z 10 and the default head of 3, the joint sits at z 7, the body runs from 7 to 1
// and the foot from 1 to 0, all at the top's x and y.
TrayChain trayChain(ModelSupports& s, const QVector3D& top, float headLength, float touchRadius, float bodyRadius)
{
    OrvoGeneralSupportFactory1 factory;
    const QVector3D jointAt = top - QVector3D(0, 0, headLength);
    const QVector3D footTop(top.x(), top.y(), kFootHeight);
    const QVector3D floor(top.x(), top.y(), 0.0f);
    const auto touch = record(OrvoSupportPoint::TopTouch, top, top, touchRadius, touchRadius);
    // The head is thinner at its tip than the touch point: a touch radius of 0.5 gives 0.4 there,
    // widening to the body radius at the joint.
    const auto head = record(OrvoSupportPoint::TopHead, top, jointAt, touchRadius * 0.8f, bodyRadius);
    // Points up, from the joint to the touch point, while the body's direction below points down
    // the chain.
    head->direction = (top - jointAt).normalized();
    const auto joint = record(OrvoSupportPoint::TopJoint, jointAt, jointAt, bodyRadius, bodyRadius);
    const auto body = record(OrvoSupportPoint::Body, jointAt, footTop, bodyRadius, bodyRadius);
    body->direction = (footTop - jointAt).normalized();
    const auto foot = record(OrvoSupportPoint::Foot, footTop, floor, bodyRadius, bodyRadius);
    linkDown(touch, head);
    linkDown(head, joint);
    linkDown(joint, body);
    linkDown(body, foot);
    TrayChain chain;
    chain.touch = made(factory.createTouchPoint(top, touchRadius), touch, s.model);
    chain.head = made(factory.createHead(top, jointAt, head->startRadius, bodyRadius), head, s.model);
    chain.joint = made(factory.createJoint(jointAt, bodyRadius), joint, s.model);
    chain.body = made(factory.createBody(1, jointAt, footTop, bodyRadius), body, s.model);
    chain.foot = made(factory.createFoot(1, footTop, floor, bodyRadius), foot, s.model);
    for (const spOrvoSupportInstance& part : chain.parts())
        s.add(part);
    // Only tray chains are remembered here; base reads the foot of each one.
    s.chains.append(chain);
    return chain;
}

// Needs more than twice headLength between the two points for the body to run down: from z 10 to z
// 0 with heads of 2 the joints lie at 8 and 2. If x or y differ, only the body slants; both heads
// stay vertical.
ModelChain modelChain(ModelSupports& s, const QVector3D& top, const QVector3D& bottom, float headLength,
                      float touchRadius, float bodyRadius)
{
    OrvoGeneralSupportFactory1 factory;
    const QVector3D upperJoint = top - QVector3D(0, 0, headLength);
    const QVector3D lowerJoint = bottom + QVector3D(0, 0, headLength);
    const auto touch = record(OrvoSupportPoint::TopTouch, top, top, touchRadius, touchRadius);
    const auto head = record(OrvoSupportPoint::TopHead, top, upperJoint, touchRadius * 0.8f, bodyRadius);
    head->direction = QVector3D(0, 0, 1);
    const auto joint = record(OrvoSupportPoint::TopJoint, upperJoint, upperJoint, bodyRadius, bodyRadius);
    const auto body = record(OrvoSupportPoint::Body, upperJoint, lowerJoint, bodyRadius, bodyRadius);
    body->direction = (lowerJoint - upperJoint).normalized();
    const auto joint2 = record(OrvoSupportPoint::BottomJoint, lowerJoint, lowerJoint, bodyRadius, bodyRadius);
    // Runs from the model point up to the joint, against the chain's order, so that the thin start
    // radius lies at the model as it does on the upper head. The links still go top down.
    const auto head2 = record(OrvoSupportPoint::BottomHead, bottom, lowerJoint, touchRadius * 0.8f, bodyRadius);
    head2->direction = QVector3D(0, 0, -1);
    const auto touch2 = record(OrvoSupportPoint::BottomTouch, bottom, bottom, touchRadius, touchRadius);
    linkDown(touch, head);
    linkDown(head, joint);
    linkDown(joint, body);
    linkDown(body, joint2);
    linkDown(joint2, head2);
    linkDown(head2, touch2);
    ModelChain chain;
    chain.touch = made(factory.createTouchPoint(top, touchRadius), touch, s.model);
    chain.head = made(factory.createHead(top, upperJoint, head->startRadius, bodyRadius), head, s.model);
    chain.joint = made(factory.createJoint(upperJoint, bodyRadius), joint, s.model);
    chain.body = made(factory.createBody(1, upperJoint, lowerJoint, bodyRadius), body, s.model);
    chain.lowerJoint = made(factory.createJoint(lowerJoint, bodyRadius), joint2, s.model);
    chain.lowerHead = made(factory.createHead(bottom, lowerJoint, head2->startRadius, bodyRadius), head2, s.model);
    chain.lowerTouch = made(factory.createTouchPoint(bottom, touchRadius), touch2, s.model);
    for (const spOrvoSupportInstance& part : chain.parts())
        s.add(part);
    return chain;
}

// Has neither heads nor joints, and one radius serves the column and both touch points.
StrutChain strut(ModelSupports& s, const QVector3D& top, const QVector3D& bottom, float radius)
{
    OrvoGeneralSupportFactory1 factory;
    const auto touch = record(OrvoSupportPoint::TopTouch, top, top, radius, radius);
    const auto column = record(OrvoSupportPoint::Strut, top, bottom, radius, radius);
    column->direction = (bottom - top).normalized();
    const auto touch2 = record(OrvoSupportPoint::BottomTouch, bottom, bottom, radius, radius);
    linkDown(touch, column);
    linkDown(column, touch2);
    StrutChain chain;
    chain.touch = made(factory.createTouchPoint(top, radius), touch, s.model);
    chain.strut = made(factory.createBody(1, top, bottom, radius), column, s.model);
    chain.lowerTouch = made(factory.createTouchPoint(bottom, radius), touch2, s.model);
    for (const spOrvoSupportInstance& part : chain.parts())
        s.add(part);
    return chain;
}

// Joins the middles of the two bodies, with the end at b raised by 1: two bodies from z 7 to z 1
// give a brace from z 4 to z 5. Both chains must already have their body records.
spOrvoSupportInstance brace(ModelSupports& s, const TrayChain& a, const TrayChain& b)
{
    OrvoGeneralSupportFactory1 factory;
    const spOrvoSupportPoint bodyA = a.body->supportPoint();
    const spOrvoSupportPoint bodyB = b.body->supportPoint();
    const QVector3D from = (bodyA->startPoint + bodyA->endPoint) * 0.5f;
    const QVector3D to = (bodyB->startPoint + bodyB->endPoint) * 0.5f + QVector3D(0, 0, 1);
    const auto rec = record(OrvoSupportPoint::Brace, from, to, bodyA->startRadius, bodyA->startRadius);
    rec->direction = (to - from).normalized();
    // The brace names both bodies and each body lists the brace; checkLinks reports the pair if
    // either side is left out.
    rec->bracedBodies = {bodyA, bodyB};
    bodyA->braces.append(rec);
    bodyB->braces.append(rec);
    const spOrvoSupportInstance part =
        made(factory.createBrace(1, from, to, rec->startRadius, rec->endRadius), rec, s.model);
    s.add(part);
    return part;
}

// Takes the lower ends of the feet, at z 0, in the order the chains were added. Chains added later
// are not included, and without any chain the point list is empty.
spOrvoSupportInstance base(ModelSupports& s, int baseType, float height, float radius)
{
    QList<QVector3D> points;
    for (const TrayChain& chain : std::as_const(s.chains))
        points.append(chain.foot->supportPoint()->endPoint);
    // Filled by hand because a base has a point list instead of a start and an end; here length
    // holds the height. It is not linked to the feet.
    auto rec = spOrvoSupportPoint::create();
    rec->type = OrvoSupportPoint::Base;
    rec->shape = 0;
    rec->baseType = baseType;
    rec->basePoints = points;
    rec->startRadius = radius;
    rec->length = height;
    OrvoGeneralSupportFactory1 factory;
    const spOrvoSupportInstance part =
        made(factory.createBase(points, s.model ? s.model->getPosition() : QVector3D(), baseType, height, radius),
             rec, s.model);
    s.add(part);
    return part;
}

spOrvoSupportInstance freeJoint(const QVector3D& at, float radius)
{
    OrvoGeneralSupportFactory1 factory;
    return made(factory.createJoint(at, radius),
                record(OrvoSupportPoint::TopJoint, at, at, radius, radius), nullptr);
}

// Centres the grid: 3 columns spaced 5 apart around x 0 stand at -5, 0 and 5, and 4 columns at
// -7.5, -2.5, 2.5 and 7.5. The z of centre is ignored, and z must suit the default chain sizes.
void grid(ModelSupports& s, int rows, int columns, float spacing, const QVector3D& centre, float z)
{
    const float x0 = centre.x() - 0.5f * spacing * float(columns - 1);
    const float y0 = centre.y() - 0.5f * spacing * float(rows - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            trayChain(s, QVector3D(x0 + spacing * float(c), y0 + spacing * float(r), z));
}

}  // namespace SupportChains
