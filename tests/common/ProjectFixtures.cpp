/*
 * Builds ready-made project data, from model instances and supports to printer and profile
 * settings, and turns it into project bytes or a project file. A mesh becomes an instance, the
 * instance and its supports become a scene object, and the caller puts such objects into the write
 * info. From there one path writes the document into memory and can wrap it in a zip, while the
 * other runs the exporter's own file writing. Both paths set up the exporter through the same
 * helper before writing.
 */
#include "ProjectFixtures.h"

#include "io/OrvoSceneExporter.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelData.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoSupportParam.h"

#include <QBuffer>
#include <QSignalSpy>

using namespace MeshFileHelpers;

namespace ProjectFixtures {

QSharedPointer<OrvoModelInstance> instanceOf(const IndexedMesh& mesh, const QVector3D& position)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(data);
    instance->setUnit(QStringLiteral("millimeter"));
    instance->setPosition(position);
    return instance;
}

QSharedPointer<OrvoModelInstance> copyOf(const QSharedPointer<OrvoModelInstance>& instance, const QVector3D& position)
{
    auto copy = QSharedPointer<OrvoModelInstance>::create();
    // Only the first child is taken over, so the source must have one; the unit follows it, but
    // the position comes from the argument.
    copy->addChild(instance->getChild(0));
    copy->setUnit(instance->getUnit());
    copy->setPosition(position);
    return copy;
}

OrvoSceneObject objectOf(const QSharedPointer<OrvoModelInstance>& instance, const QString& path,
                         const spSupportInstanceList& supports)
{
    OrvoSceneObject object;
    object.instance = instance;
    object.path = path;
    object.supportInstances = supports;
    return object;
}

namespace {

// Stores the values unchanged; callers pass -1 or an empty vector where a record type has no such
// value.
spOrvoSupportPoint supportRecord(int type, QVector3D p0, QVector3D p1, float r0, float r1, QVector3D direction,
                                 float length)
{
    auto r = spOrvoSupportPoint::create();
    r->type = type;
    r->startPoint = p0;
    r->endPoint = p1;
    r->startRadius = r0;
    r->endRadius = r1;
    r->direction = direction;
    r->length = length;
    return r;
}

// Sets both directions at once so they agree. A lower record can gather several upper ones, but an
// upper one has a single successor, which a second call would replace.
void linkRecords(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    upper->successor = lower;
    lower->predecessors.append(upper);
}

}  // namespace

// Two columns at x = 0 and x = 5 run from z = 10 down to 0: head 10 to 9, body 9 to 1, foot 1 to
// 0. A brace and a shared base join them; group may be null.
spSupportInstanceList sampleSupports(const QSharedPointer<OrvoModelInstance>& instance, spOrvoGroup* group)
{
    using Type = OrvoSupportPoint::Type;
    QList<spOrvoSupportPoint> records;
    QList<spOrvoSupportPoint> bodies;
    for (const float x : {0.0f, 5.0f}) {
        const auto t = supportRecord(Type::TopTouch, {x, 0, 10}, {}, 0.3f, -1, {}, -1);
        const auto h = supportRecord(Type::TopHead, {x, 0, 10}, {x, 0, 9}, 0.15f, 0.4f, {0, 0, 1}, 1);
        const auto j = supportRecord(Type::TopJoint, {x, 0, 9}, {}, 0.5f, -1, {}, -1);
        const auto b = supportRecord(Type::Body, {x, 0, 9}, {x, 0, 1}, 0.5f, -1, {0, 0, -1}, 8);
        const auto f = supportRecord(Type::Foot, {x, 0, 1}, {x, 0, 0}, 0.5f, 0.5f, {0, 0, -1}, 1);
        linkRecords(t, h);
        linkRecords(h, j);
        linkRecords(j, b);
        linkRecords(b, f);
        records << t << h << j << b << f;
        bodies << b;
    }
    // From (0, 0, 5) to (5, 0, 4), so the length is the root of 26, about 5.1; both ends lie on
    // the body axes.
    const QVector3D span(5, 0, -1);
    const auto bar = supportRecord(Type::Brace, {0, 0, 5}, {5, 0, 4}, 0.3f, 0.3f, span.normalized(), span.length());
    // The brace has its own lists on both sides, so each body keeps its foot as successor.
    for (const auto& body : bodies) {
        bar->bracedBodies.append(body);
        body->braces.append(bar);
    }
    // The base points repeat the end points of the two feet, so moving a column means changing
    // them too.
    const auto base = supportRecord(Type::Base, {}, {}, 1.5f, -1, {}, 0.75f);
    base->baseType = 4;
    base->basePoints = {{0, 0, 0}, {5, 0, 0}};
    records << bar << base;

    OrvoCreateSupportStrategy strategy(OrvoSupportParam::instance()->snapshot());
    strategy.setModelInstance(instance.data());
    strategy.setSupportPoints(records);
    OrvoGeneralSupportFactory1 factory;
    strategy.buildSupportInstances(&factory, false);
    if (group)
        *group = strategy.supportGroup();
    return strategy.supportInstances();
}

OrvoPrinterProperty samplePrinter()
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("TOLK");
    p.width = 2560;
    p.height = 1620;
    p.z = 150;
    p.pixelSize = 50.0f;
    p.rotation = true;
    // Quotes, an ampersand and angle brackets show whether markup escaping keeps the alias intact.
    p.alias = QStringLiteral("Bench \"left\" & <front>");
    p.sn = QStringLiteral("SN-0042");
    p.ip = QStringLiteral("192.0.2.7");
    return p;
}

// Each normal value differs from its bottom counterpart, such as exposure 2500 against 30000, so a
// swapped pair shows up.
Profile sampleProfile()
{
    Profile p;
    p.name = QStringLiteral("Grey resin 0.05");
    p.thickness = 0.05;
    p.bottomLayers = 6;
    p.transitionLayers = 10;
    p.exposure = 2500;
    p.exposureBottom = 30000;
    p.cooldown = 1500;
    p.cooldownBottom = 2000;
    p.cooldownPoint = 7;
    p.speed = 60.0f;
    p.speedBottom = 40.0f;
    p.height = 6.0f;
    p.heightBottom = 8.0f;
    p.antiAliasingLevel = 4;
    p.antiAliasingGreyLevel = 2;
    p.blur = 2;
    p.checkBlur = 1;
    p.shrinkIn = 0.5;
    p.shrinkOut = -1.25;
    p.shrinkInBottom = 0.25;
    p.shrinkOutBottom = 0.75;
    p.offsetX = 1.01f;
    p.offsetY = 0.99f;
    p.offsetZ = 1.0f;
    p.ledPower = 200;
    p.density = 1.1f;
    p.price = 49.5f;
    p.currency = QStringLiteral("EUR");
    p.visiable = true;
    return p;
}

namespace {

void prime(OrvoSceneExporter& writer, const Profile& profile, const OrvoPrinterProperty& printer)
{
    writer.setProfile(profile);
    writer.setPrinterProperty(printer);
    writer.setPrinterInfo(printer.type, printer.sn, QStringLiteral("Orvo"), profile.name);
}

}  // namespace

QByteArray projectDocument(const OrvoDB::OrvoSceneWriteInfo& info, const Profile& profile,
                           const OrvoPrinterProperty& printer)
{
    OrvoSceneExporter writer;
    prime(writer, profile, printer);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.writeDocument(info, buffer);
    return buffer.data();
}

QByteArray projectArchive(const QByteArray& document, const QString& entryName)
{
    return zipArchive({{entryName, document}});
}

bool writeProject(const OrvoDB::OrvoSceneWriteInfo& info, const Profile& profile, const OrvoPrinterProperty& printer)
{
    OrvoSceneExporter writer;
    prime(writer, profile, printer);
    // The spy must exist before the call, as it counts only later signals. Nothing waits here, so
    // the signal has to arrive during the call, exactly once.
    QSignalSpy finished(&writer, &OrvoSceneExporter::writeFileFinished);
    writer.onWriteSceneFile(info);
    return finished.count() == 1;
}

}  // namespace ProjectFixtures
