/*
 * Checks that print supports keep their shape and links when a project is written to a document
 * and read back. Chains builds support records by hand, buildInstances turns them into support
 * instances, documentOf writes those into a document in memory and readObject reads them again.
 * The table of chain cases sends many shapes through that round trip several times. Later tests
 * edit the saved text or feed OrvoProjectSupportReader directly, to see how it treats lost or
 * looping links. Records point to each other in both directions, so some tests also check that all
 * of them are freed.
 */
#include "ProjectFixtures.h"
#include "common/CaseNames.h"

#include "io/OrvoModelLoader.h"
#include "io/OrvoProjectSupportReader.h"
#include "io/OrvoProjectSupportWriter.h"
#include "io/OrvoSceneExporter.h"
#include "io/OrvoSceneImporter.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoSupportParam.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

using namespace MeshFileHelpers;
using namespace ProjectFixtures;
using Type = OrvoSupportPoint::Type;

namespace {

// Support chains built by hand, as generation and editing leave them.
struct Chains
{
    // Holds the records in the order they were added, which is the order they are handed to the
    // build in. It has to outlive the chain, because successor is only a weak pointer.
    QList<spOrvoSupportPoint> records;

    spOrvoSupportPoint add(int type, QVector3D p0, QVector3D p1, float r0, float r1, QVector3D direction = {},
                           float length = -1.0f)
    {
        auto r = spOrvoSupportPoint::create();
        r->type = type;
        r->startPoint = p0;
        r->endPoint = p1;
        r->startRadius = r0;
        r->endRadius = r1;
        r->direction = direction;
        r->length = length;
        records.append(r);
        return r;
    }
    // Upper records point down weakly and lower ones hold their predecessors strongly, so a chain
    // of links is no ownership cycle by itself.
    static void link(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
    {
        upper->successor = lower;
        lower->predecessors.append(upper);
    }
    // Touch point, head (ratio 10 x head / touch radius), joint and body
    // from height z down to 1 at x; returns the body.
    spOrvoSupportPoint headAndBody(float x, float z, float touch = 0.3f, float head = 0.15f)
    {
        // For x 0 and z 10 the head runs from 10 to 9, the joint sits at 9 and the body goes from
        // 9 to 1, with length 10 - 2 = 8. The default radii give the ratio 10 x 0.15 / 0.3 = 5.
        const auto t = add(Type::TopTouch, {x, 0, z}, {}, touch, -1);
        const auto h = add(Type::TopHead, {x, 0, z}, {x, 0, z - 1}, head, 0.4f, {0, 0, 1}, 1.0f);
        const auto j = add(Type::TopJoint, {x, 0, z - 1}, {}, 0.5f, -1);
        const auto b = add(Type::Body, {x, 0, z - 1}, {x, 0, 1}, 0.5f, -1, {0, 0, -1}, z - 2);
        link(t, h);
        link(h, j);
        link(j, b);
        return b;
    }
    // A column without touch point, head or joint, going from z straight down to 1, so its length
    // is z - 1.
    spOrvoSupportPoint headless(float x, float z)
    {
        return add(Type::Body, {x, 0, z}, {x, 0, 1}, 0.5f, 0.5f, {0, 0, -1}, z - 1);
    }
    // Closes the gap between the body's end at 1 and the tray at 0, under the body's own x.
    void foot(const spOrvoSupportPoint& body)
    {
        const float x = body->endPoint.x();
        link(body, add(Type::Foot, {x, 0, 1}, {x, 0, 0}, 0.5f, 0.5f, {0, 0, -1}, 1.0f));
    }
    // Ends the body on the model below, through a bottom head onto a touch point.
    void bottomHead(const spOrvoSupportPoint& body, float touch = 0.3f)
    {
        const float x = body->endPoint.x();
        const auto jb = add(Type::BottomJoint, {x, 0, 1}, {}, 0.5f, -1);
        // Half the touch radius keeps the ratio at 5. The head starts on the model at 0 and ends
        // at the joint at 1, though its direction points down.
        const auto hb = add(Type::BottomHead, {x, 0, 0}, {x, 0, 1}, touch * 0.5f, 0.5f, {0, 0, -1}, 1.0f);
        const auto tb = add(Type::BottomTouch, {x, 0, 0}, {}, touch, -1);
        link(body, jb);
        link(jb, hb);
        link(hb, tb);
    }
    void bar(const QList<spOrvoSupportPoint>& ends, int type = Type::Brace)
    {
        const auto bar = add(type, {0, 0, 4}, {5, 0, 3}, 0.3f, 0.3f, QVector3D(5, 0, -1).normalized(),
                             QVector3D(5, 0, -1).length());
        for (const auto& end : ends) {
            bar->bracedBodies.append(end);
            end->braces.append(bar);
        }
    }
    void base(int baseType)
    {
        const auto r = add(Type::Base, {}, {}, 1.5f, -1, {}, 0.75f);
        r->baseType = baseType;
        r->basePoints = {{0, 0, 0}, {5, 0, 0}};
    }
};

QSharedPointer<OrvoModelInstance> cubeInstance()
{
    return instanceOf(cubeMesh(QVector3D(-5, -5, 5), QVector3D(5, 5, 15)));
}

spSupportInstanceList buildInstances(const QSharedPointer<OrvoModelInstance>& model,
                                     const QList<spOrvoSupportPoint>& records)
{
    OrvoCreateSupportStrategy strategy(OrvoSupportParam::instance()->snapshot());
    // The strategy gets the model as a raw pointer, so the caller has to keep it alive during the
    // build. Model and records have to be set before buildSupportInstances works on them.
    strategy.setModelInstance(model.data());
    strategy.setSupportPoints(records);
    OrvoGeneralSupportFactory1 factory;
    strategy.buildSupportInstances(&factory, false);
    return strategy.supportInstances();
}

QByteArray documentOf(const QSharedPointer<OrvoModelInstance>& model, const spSupportInstanceList& supports,
                      int* skipped = nullptr)
{
    OrvoDB::OrvoSceneWriteInfo info;
    info.instances = {objectOf(model, QStringLiteral("cube.stl"), supports)};
    OrvoSceneExporter writer;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.writeDocument(info, buffer);
    if (skipped)
        *skipped = writer.skippedChains();
    return buffer.data();
}

OrvoSceneObject readObject(const QByteArray& document)
{
    OrvoSceneImporter importer;
    const OrvoProjectData data = importer.readDocument(document);
    EXPECT_EQ(data.models.size(), 1);
    // value(0) gives a default object when nothing was read, so a failed read shows up as a test
    // failure and not as a crash.
    return data.models.value(0).objects.value(0);
}

QList<int> typesOf(const spSupportInstanceList& supports)
{
    QList<int> types;
    if (supports) {
        for (const auto& instance : *supports)
            types.append(instance->supportPoint()->type);
    }
    return types;
}

spOrvoSupportPoint firstOfType(const spSupportInstanceList& supports, int type, int skip = 0)
{
    for (const auto& instance : *supports) {
        // skip goes down only on a matching type, because the second test is reached only then;
        // skip 1 therefore finds the second record of that type.
        if (instance->supportPoint()->type == type && skip-- == 0)
            return instance->supportPoint();
    }
    // Reports the failure but still returns an empty record, so callers can go on reading its
    // fields.
    ADD_FAILURE() << "no record of type " << type;
    return spOrvoSupportPoint::create();
}

struct ChainCase
{
    const char* name;
    std::function<void(Chains&)> build;
    QList<int> typesRead;
    std::function<void(const spSupportInstanceList&)> check = [](const spSupportInstanceList&) {};
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OrvoProjectSupportChain : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(OrvoProjectSupportChain, SurvivesSaveAndLoad)
{
    const ChainCase& c = GetParam();
    Chains chains;
    c.build(chains);
    const auto model = cubeInstance();
    const QByteArray first = documentOf(model, buildInstances(model, chains.records));
    const OrvoSceneObject read = readObject(first);
    EXPECT_EQ(typesOf(read.supportInstances), c.typesRead);
    if (read.supportInstances)
        c.check(read.supportInstances);

    // Saved again and again, the file settles at once: nothing drifts per
    // save (only a head ratio can come back one lower, once).
    const QByteArray second = documentOf(read.instance, read.supportInstances);
    const OrvoSceneObject again = readObject(second);
    const QByteArray third = documentOf(again.instance, again.supportInstances);
    const OrvoSceneObject more = readObject(third);
    // Compared with the second file and not the first, since the one permitted change of a ratio
    // happens between those two.
    EXPECT_EQ(documentOf(more.instance, more.supportInstances), second);
}

const QList<int> kStanding = {Type::TopTouch, Type::TopHead, Type::TopJoint, Type::Body, Type::Foot};
const QList<int> kOnModel = {Type::TopTouch,    Type::TopHead,    Type::TopJoint,   Type::Body,
                             Type::BottomJoint, Type::BottomHead, Type::BottomTouch};

const ChainCase kChainCases[] = {
    {"standing support", [](Chains& c) { c.foot(c.headAndBody(0, 10)); }, kStanding,
     [](const spSupportInstanceList& s) {
         // The head radius comes back from the stored ratio: 5 with touch radius 0.3 gives 0.3 x 5
         // / 10 = 0.15.
         EXPECT_FLOAT_EQ(firstOfType(s, Type::TopTouch)->startRadius, 0.3f);
         EXPECT_FLOAT_EQ(firstOfType(s, Type::TopHead)->startRadius, 0.15f);
         EXPECT_EQ(firstOfType(s, Type::Foot)->endPoint, QVector3D(0, 0, 0));
         EXPECT_EQ(firstOfType(s, Type::Body)->startPoint, QVector3D(0, 0, 9));
     }},
    {"support ending on the model", [](Chains& c) { c.bottomHead(c.headAndBody(0, 10)); }, kOnModel,
     [](const spSupportInstanceList& s) {
         // One touch radius and one ratio are stored: the bottom takes the top's.
         EXPECT_FLOAT_EQ(firstOfType(s, Type::BottomTouch)->startRadius, 0.3f);
         EXPECT_FLOAT_EQ(firstOfType(s, Type::BottomHead)->startRadius, 0.15f);
     }},
    {"support landing on the support of index 0",
     [](Chains& c) {
         // Built first so that it gets index 0: a link to index 0 has to be told apart from no
         // link.
         const auto lower = c.headless(5, 6);
         c.foot(lower);
         c.link(c.headAndBody(0, 10), lower);
     },
     {Type::Body, Type::Foot, Type::TopTouch, Type::TopHead, Type::TopJoint, Type::Body},
     [](const spSupportInstanceList& s) {
         // The count of 1 skips the lower column, which was saved first, and finds the one landing
         // on it.
         EXPECT_EQ(firstOfType(s, Type::Body, 1)->successor.toStrongRef(), firstOfType(s, Type::Body));
         EXPECT_EQ(firstOfType(s, Type::Body)->predecessors.size(), 1);
     }},
    {"headless support on the tray", [](Chains& c) { c.foot(c.headless(0, 10)); }, {Type::Body, Type::Foot}},
    {"headless support ending on the model", [](Chains& c) { c.bottomHead(c.headless(0, 10), 0.4f); },
     {Type::Body, Type::BottomJoint, Type::BottomHead, Type::BottomTouch},
     [](const spSupportInstanceList& s) {
         // There is no top touch point here, so the bottom keeps its own 0.4.
         EXPECT_FLOAT_EQ(firstOfType(s, Type::BottomTouch)->startRadius, 0.4f);
     }},
    // Read in the file's order, a saved bar comes back as it was and a second
    // save writes the same file.
    {"bar joining two columns keeps the order of its ends and its end radius",
     [](Chains& c) {
         const auto a = c.headless(0, 10);
         const auto b = c.headless(5, 10);
         c.foot(a);
         c.foot(b);
         c.bar({a, b});
         // Different radii at the two ends would show a bar that came back turned round.
         c.records.last()->endRadius = 0.2f;
     },
     {Type::Body, Type::Foot, Type::Body, Type::Foot, Type::Brace},
     [](const spSupportInstanceList& s) {
         const auto bar = firstOfType(s, Type::Brace);
         ASSERT_EQ(bar->bracedBodies.size(), 2);
         EXPECT_EQ(bar->bracedBodies[0].toStrongRef(), firstOfType(s, Type::Body));
         EXPECT_EQ(bar->bracedBodies[1].toStrongRef(), firstOfType(s, Type::Body, 1));
         EXPECT_FLOAT_EQ(bar->startRadius, 0.3f);
         EXPECT_FLOAT_EQ(bar->endRadius, 0.2f);
         EXPECT_EQ(firstOfType(s, Type::Body)->braces.size(), 1);
     }},
    // Generation leaves a head this low without a column; it was once lost.
    {"head reaching the tray by itself is kept",
     [](Chains& c) {
         // The touch direction is slanted and has length 1 (0.36 + 0.64), while the head points
         // straight up, so mixing up the two would show.
         const auto t = c.add(Type::TopTouch, {0, 0, 2}, {}, 0.3f, -1, {0.6f, 0, 0.8f});
         const auto h = c.add(Type::TopHead, {0, 0, 2}, {0, 0, 0}, 0.15f, 0.4f, {0, 0, 1}, 2.0f);
         c.link(t, h);
         c.foot(c.headAndBody(5, 10));
     },
     {Type::TopTouch, Type::TopHead, Type::TopTouch, Type::TopHead, Type::TopJoint, Type::Body, Type::Foot},
     [](const spSupportInstanceList& s) {
         const auto h = firstOfType(s, Type::TopHead);
         EXPECT_EQ(h->endPoint, QVector3D(0, 0, 0));
         EXPECT_FLOAT_EQ(h->endRadius, 0.4f);
         // The head ends its chain; it must not be joined to the next column in the file.
         EXPECT_FALSE(h->successor.toStrongRef());
         EXPECT_EQ(h->direction, QVector3D(0, 0, 1));
         EXPECT_EQ(firstOfType(s, Type::TopTouch)->direction, QVector3D(0.6f, 0, 0.8f));
         // The column after it keeps its link to its foot.
         EXPECT_EQ(firstOfType(s, Type::Body)->successor.toStrongRef(), firstOfType(s, Type::Foot));
     }},
    // Every part of an octagon chain is an octagon, not only its column.
    {"octagon chain keeps the octagon on every part",
     [](Chains& c) {
         c.foot(c.headAndBody(0, 10));
         // Set after the chain is complete, so that the touch point, head, joint and foot get it
         // as well. as_const keeps the loop from detaching the list.
         for (const auto& r : std::as_const(c.records))
             r->shape = 2;
     },
     kStanding,
     [](const spSupportInstanceList& s) {
         for (const int type : kStanding)
             EXPECT_EQ(firstOfType(s, type)->shape, 2) << "type " << type;
     }},
    {"bar with one end reads back as a column",
     [](Chains& c) {
         const auto a = c.headless(0, 10);
         c.foot(a);
         c.bar({a});
     },
     // A bar with one end is not built; its record is not written.
     {Type::Body, Type::Foot}},
    {"small support", [](Chains& c) { c.bar({}, Type::Strut); },
     {Type::TopTouch, Type::Strut, Type::BottomTouch}},
    {"head ratio 8 at penetration 0.6 stays 8",
     [](Chains& c) { c.foot(c.headAndBody(0, 10, 0.3f, 0.24f)); }, kStanding,
     [](const spSupportInstanceList& s) {
         // In float 10 x 0.24 / 0.3 can come out just under 8, so cutting off the fraction would
         // store 7.
         EXPECT_FLOAT_EQ(firstOfType(s, Type::TopHead)->startRadius, 0.24f);
     }},
    {"penetration 25 gives touch radius 0 and ratio 5",
     [](Chains& c) { c.foot(c.headAndBody(0, 10, 12.5f, 6.25f)); }, kStanding,
     [](const spSupportInstanceList& s) {
         // A touch radius of 12.5 is a penetration of 25, which reads back as 0. The head radius
         // is worked out from the touch radius, so it becomes 0 x 5 / 10 = 0.
         EXPECT_FLOAT_EQ(firstOfType(s, Type::TopTouch)->startRadius, 0.0f);
         EXPECT_FLOAT_EQ(firstOfType(s, Type::TopHead)->startRadius, 0.0f);
     }},
    {"base type 7 reads as 4",
     [](Chains& c) {
         c.foot(c.headAndBody(0, 10));
         c.base(7);
     },
     kStanding + QList<int>{Type::Base},
     [](const spSupportInstanceList& s) { EXPECT_EQ(firstOfType(s, Type::Base)->baseType, 4); }},
    {"base type -2 stays",
     [](Chains& c) {
         c.foot(c.headAndBody(0, 10));
         // Unlike 7, which comes back as 4, this negative type passes through unchanged.
         c.base(-2);
     },
     kStanding + QList<int>{Type::Base},
     [](const spSupportInstanceList& s) { EXPECT_EQ(firstOfType(s, Type::Base)->baseType, -2); }},
};

INSTANTIATE_TEST_SUITE_P(Chains, OrvoProjectSupportChain, ::testing::ValuesIn(kChainCases), CaseNames::byName);

TEST(OrvoProjectSupport, IncompleteChainIsSkippedAndCounted)
{
    Chains chains;
    chains.foot(chains.headAndBody(0, 10));
    // The returned body is the way back into the chain: its predecessor is the joint, and the
    // joint's is the head.
    const auto body = chains.headAndBody(5, 10);
    chains.foot(body);
    // The second head has lost its joint.
    body->predecessors.first()->predecessors.first()->successor.clear();
    const auto model = cubeInstance();
    int skipped = 0;
    const QByteArray document = documentOf(model, buildInstances(model, chains.records), &skipped);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(document.count("<support>"), 1);
}

TEST(OrvoProjectSupport, HeadWithoutIndexStillGetsItsColumn)
{
    Chains chains;
    chains.foot(chains.headAndBody(0, 10));
    const auto model = cubeInstance();
    QByteArray document = documentOf(model, buildInstances(model, chains.records));
    const qsizetype at = document.indexOf("<index>");
    // The 8 is the length of the closing tag, so the element goes as a whole and the rest of the
    // document stays well formed.
    document.remove(at, document.indexOf("</index>") + 8 - at);
    EXPECT_EQ(typesOf(readObject(document).supportInstances), kStanding);
}

TEST(OrvoProjectSupport, LinksClosingALoopAreDropped)
{
    // Column 0 lands on itself, 1 and 2 on each other: no record may end up
    // leading back into its own chain.
    Chains chains;
    // Columns without feet, so their successors are empty until the links are added to the text.
    chains.headless(0, 10);
    chains.headless(5, 10);
    chains.headless(9, 10);
    const auto model = cubeInstance();
    QByteArray document = documentOf(model, buildInstances(model, chains.records));
    for (const auto& [index, next] : {std::pair{"0", "0"}, {"1", "2"}, {"2", "1"}}) {
        // With the closing tag in the search text, index 1 cannot match the start of a longer
        // number.
        const QByteArray tag = QByteArray("<index>") + index + "</index>";
        document.replace(tag, tag + "<next>" + next + "</next>");
    }
    const OrvoSceneObject read = readObject(document);
    ASSERT_EQ(typesOf(read.supportInstances), (QList<int>{Type::Body, Type::Body, Type::Body}));
    for (const auto& instance : *read.supportInstances) {
        const spOrvoSupportPoint start = instance->supportPoint();
        int steps = 0;
        for (spOrvoSupportPoint r = start->successor.toStrongRef(); r; r = r->successor.toStrongRef()) {
            ASSERT_NE(r, start);
            // There are three records, so a walk without a loop stays under four steps. The bound
            // also catches a loop that does not pass through the start.
            ASSERT_LT(++steps, 4);
        }
    }
    // The link from 1 to 2 is kept; only the one from 2 back to 1 closes the loop and is dropped.
    EXPECT_EQ(firstOfType(read.supportInstances, Type::Body, 1)->successor.toStrongRef(),
              firstOfType(read.supportInstances, Type::Body, 2));
}

TEST(OrvoProjectSupport, AChainNamingABraceAsItsNextIsNotLinkedSoEveryRecordIsFreed)
{
    // The brace's index is the one the first column names as the column
    // below it; the brace joins that same column.
    using Support = OrvoProjectSupportReader::Support;
    Support column;
    column.topPoint = {0, 0, 10};
    column.topNormal = {0, 0, 1};
    column.bottomNormal = {0, 0, -1};
    column.radiusTop = 0.4f;
    column.radiusMid = 0.5f;
    column.lengthBottom = 1.0f;
    column.index = 1;
    column.next = 2;
    Support other = column;
    other.topPoint = {5, 0, 10};
    other.bottomPoint = {5, 0, 0};
    other.index = 3;
    other.next = -1;
    Support brace;
    brace.topPoint = {0, 0, 5};
    brace.bottomPoint = {5, 0, 4};
    brace.radiusMid = brace.radiusTop = 0.3f;
    brace.index = 2;
    brace.index1 = 1;
    brace.index2 = 3;
    // Weak pointers, declared outside the block: once the reader and its list are gone, a pointer
    // that still finds a record shows that records hold each other.
    QList<QWeakPointer<OrvoSupportPoint>> read;
    {
        OrvoProjectSupportReader reader;
        reader.beginSupports();
        for (const Support& s : {column, other, brace})
            reader.addSupport(s);
        for (const spOrvoSupportPoint& r : reader.link()) {
            read.append(r);
            if (r->type == Type::Brace) {
                // As a predecessor of the brace the column would be held by it while listing the
                // brace among its own braces.
                EXPECT_TRUE(r->predecessors.isEmpty());
                EXPECT_EQ(r->bracedBodies.size(), 2);
            }
        }
        EXPECT_EQ(reader.droppedLinks(), 1);
    }
    ASSERT_FALSE(read.isEmpty());
    for (const QWeakPointer<OrvoSupportPoint>& r : read)
        EXPECT_TRUE(r.isNull()) << "type " << r.toStrongRef()->type;
}

TEST(OrvoProjectSupport, AColumnReadUnderABracesIndexDoesNotBraceItselfSoEveryRecordIsFreed)
{
    // A brace, then a column under the same index: the brace's ends name the
    // column's index, and the index now names the column.
    using Support = OrvoProjectSupportReader::Support;
    Support brace;
    brace.topPoint = {0, 0, 5};
    brace.bottomPoint = {5, 0, 4};
    brace.radiusMid = brace.radiusTop = 0.3f;
    brace.index = 8;
    // No record has index 3, so only the second end can find a column.
    brace.index1 = 3;
    brace.index2 = 8;
    Support column;
    column.topPoint = {5, 0, 10};
    column.topNormal = {0, 0, 1};
    column.bottomNormal = {0, 0, -1};
    column.radiusTop = 0.4f;
    column.radiusMid = 0.5f;
    column.lengthBottom = 1.0f;
    column.index = 8;
    QList<QWeakPointer<OrvoSupportPoint>> read;
    {
        OrvoProjectSupportReader reader;
        reader.beginSupports();
        // The order matters: the column has to come second to take over index 8 from the brace.
        reader.addSupport(brace);
        reader.addSupport(column);
        for (const spOrvoSupportPoint& r : reader.link()) {
            read.append(r);
            EXPECT_FALSE(r->braces.contains(r));
        }
    }
    ASSERT_FALSE(read.isEmpty());
    for (const QWeakPointer<OrvoSupportPoint>& r : read)
        EXPECT_TRUE(r.isNull()) << "type " << r.toStrongRef()->type;
}

TEST(OrvoProjectSupport, FoundationWithoutInfoStandsUnderTheFeet)
{
    Chains chains;
    chains.foot(chains.headAndBody(0, 10));
    chains.foot(chains.headAndBody(5, 10));
    chains.base(4);
    const auto model = cubeInstance();
    QByteArray document = documentOf(model, buildInstances(model, chains.records));
    // The 12 is the length of the opening tag, so only the content goes and an empty foundation
    // element remains.
    const qsizetype from = document.indexOf("<foundation>") + 12;
    document.remove(from, document.indexOf("</foundation>") - from);
    const auto supports = readObject(document).supportInstances;
    const auto base = firstOfType(supports, Type::Base);
    EXPECT_EQ(base->baseType, 4);
    // Worked out from the two feet, which end at x 0 and x 5.
    EXPECT_EQ(base->basePoints, (QList<QVector3D>{{0, 0, 0}, {5, 0, 0}}));
}

TEST(OrvoProjectSupport, HeadTypeIsRoundedAndGuarded)
{
    // Ten times head radius over touch radius, rounded: 0.24 / 0.3 gives 8 and 0.15 / 0.3 gives 5.
    EXPECT_EQ(OrvoProjectSupportWriter::headType(0.24f, 0.3f), 8);
    EXPECT_EQ(OrvoProjectSupportWriter::headType(0.15f, 0.3f), 5);
    // A touch radius of zero or NaN and a negative head radius give no usable ratio, so 5 is the
    // answer.
    EXPECT_EQ(OrvoProjectSupportWriter::headType(0.1f, 0.0f), 5);
    EXPECT_EQ(OrvoProjectSupportWriter::headType(0.1f, std::nanf("")), 5);
    EXPECT_EQ(OrvoProjectSupportWriter::headType(-0.1f, 0.3f), 5);
}

}  // namespace
