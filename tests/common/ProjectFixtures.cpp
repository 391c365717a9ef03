#include "ProjectFixtures.h"

#include "io/OrvoSceneExporter.h"
#include "scene/OrvoModelData.h"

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

OrvoPrinterProperty samplePrinter()
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("TOLK");
    p.width = 2560;
    p.height = 1620;
    p.z = 150;
    p.pixelSize = 50.0f;
    p.rotation = true;
    p.alias = QStringLiteral("Bench \"left\" & <front>");
    p.sn = QStringLiteral("SN-0042");
    p.ip = QStringLiteral("192.0.2.7");
    return p;
}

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
    QSignalSpy finished(&writer, &OrvoSceneExporter::writeFileFinished);
    writer.onWriteSceneFile(info);
    return finished.count() == 1;
}

}  // namespace ProjectFixtures
