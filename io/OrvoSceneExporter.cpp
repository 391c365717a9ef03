/*
 * Saves a scene as a zip archive with one deflated XML entry. onWriteSceneFile runs the job and
 * ends it with one signal: finished, canceled or failed. It calls writeArchive for the zip layer,
 * which calls writeDocument for the XML. Errors come back as a non-empty reason, while a cancel is
 * thrown from the vertex and triangle loops and closes each layer on its way up. The output goes
 * through a QSaveFile, so the target is replaced only by the commit after a complete archive.
 */
#include "io/OrvoSceneExporter.h"

#include "core/OrvoDefaltProgressHandler.h"
#include "io/OrvoProjectSupportWriter.h"
#include "io/OrvoProjectXmlWriter.h"
#include "io/detail/OrvoIoLog.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoModelData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSaveFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

const char* const kProjectEntryName = "scene.info";
// The application version is "VERSION:" and the number the project carries.
constexpr int kProjectVersionPrefixLength = 8;
// Written when the application version does not start with "VERSION:".
const char* const kProjectFallbackVersion = "1.2.0.5";
// Level 1 is zlib's fastest compression, at the price of a larger file.
constexpr int kProjectDeflateLevel = 1;
constexpr int kProjectDeflateMemoryLevel = 8;

// "VERSION:1.4.0" gives "1.4.0". The prefix length must stay equal to the length of the literal
// tested here.
QString projectFormatVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    if (version.startsWith(QLatin1String("VERSION:")))
        return version.mid(kProjectVersionPrefixLength);
    return QString::fromLatin1(kProjectFallbackVersion);
}

// The instance's mesh; the instances of the request keep it alive.
const OrvoModelData* projectMeshOf(const OrvoSceneObject& object)
{
    // An object without an instance yields null, and groupByMesh then leaves it out of the file.
    if (!object.instance)
        return nullptr;
    OrvoCollectModelVisitor visitor;
    object.instance->accept(visitor);
    return visitor.getModelData();
}

}  // namespace

OrvoSceneExporter::OrvoSceneExporter(QObject* parent)
    : QObject(parent), m_ownHandler(std::make_unique<OrvoDefaltProgressHandler>()), m_title(tr("Saving"))
{
    m_handler = m_ownHandler.get();
}

OrvoSceneExporter::~OrvoSceneExporter() = default;

void OrvoSceneExporter::setProgressHandler(OrvoProgressHandler* handler)
{
    // Null switches back to the exporter's own handler, so progress still has somewhere to go.
    m_handler = handler ? handler : m_ownHandler.get();
}

// The title is stored translated, so it must be fetched again after a language change. A run
// copies it at its start and keeps that text.
void OrvoSceneExporter::retranslateText()
{
    m_title = tr("Saving");
}

// Only the third argument is kept, for the Manufacturer element; the printer fields in writeDevice
// come from m_printer.
void OrvoSceneExporter::setPrinterInfo(QString, QString, QString manufacturer, QString)
{
    m_manufacturer = manufacturer;
}

void OrvoSceneExporter::throwIfCancelled() const
{
    // Relaxed order is enough, because the flag only stops the loops and no other data is read on
    // the strength of it.
    if (m_cancel.load(std::memory_order_relaxed))
        throw Cancelled;
}

// The fraction covers the current model alone: vertices fill 0 to 0.5 and triangles 0.5 to 1. The
// stage number tells which model it is.
void OrvoSceneExporter::reportStage(float fraction) const
{
    if (m_handler)
        m_handler->setStageProgress(fraction);
}

void OrvoSceneExporter::onWriteSceneFile(OrvoDB::OrvoSceneWriteInfo info)
{
    // A cancel that came before this request started was meant for another job.
    m_cancel.store(false);
    if (m_handler) {
        m_handler->beginRun();
        m_handler->title = m_title;
    }
    // Writes go to a temporary file until commit, so leaving early keeps the old project.
    QSaveFile file(info.path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCCritical(lcIo) << "Could not create zip " << info.path << file.errorString();
        Q_EMIT writeFileFailed(file.errorString());
        return;
    }
    QString reason;
    try {
        reason = writeArchive(info, file);
    } catch (WriterStatus) {
        // Drops the temporary file's contents; the archive layers were already closed by
        // writeArchive before it threw again.
        file.cancelWriting();
        if (m_handler)
            m_handler->stage = m_handler->stageCount = 0;
        Q_EMIT writeFileCanceled();
        return;
    }
    // The commit is tried only when there is no reason yet, since committing after an error would
    // replace the old file with a broken one. Its own failure becomes the reason and takes the
    // same path below.
    if (reason.isEmpty() && !file.commit())
        reason = file.errorString();
    if (m_handler)
        m_handler->stage = m_handler->stageCount = 0;
    if (!reason.isEmpty()) {
        file.cancelWriting();
        qCCritical(lcIo) << "Could not write" << info.path << reason;
        Q_EMIT writeFileFailed(reason);
        return;
    }
    // Skipped chains do not fail the save; the count is only logged.
    if (m_skippedChains > 0)
        qCWarning(lcIo) << info.path << "was written without" << m_skippedChains << "incomplete support chains.";
    Q_EMIT writeFileFinished();
}

// Returns an empty string on success and otherwise a text for the user. A cancel passes through as
// an exception once both layers are closed.
QString OrvoSceneExporter::writeArchive(const OrvoDB::OrvoSceneWriteInfo& info, QIODevice& device)
{
    QuaZip zip(&device);
    // The save file is committed by us, after the archive is complete.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate)) {
        qCCritical(lcIo) << "Could not create zip " << info.path;
        return device.errorString().isEmpty() ? tr("The archive cannot be created.") : device.errorString();
    }
    QuaZipFile entry(&zip);
    const QuaZipNewInfo entryInfo(QString::fromLatin1(kProjectEntryName));
    // Negative window bits select raw deflate without the zlib header, which is the form zip
    // entries hold. There is no password.
    if (!entry.open(QIODevice::WriteOnly, entryInfo, nullptr, 0, Z_DEFLATED, kProjectDeflateLevel, false, -MAX_WBITS,
                    kProjectDeflateMemoryLevel, Z_DEFAULT_STRATEGY)) {
        qCCritical(lcIo) << "Could not create zipInFile" << kProjectEntryName;
        zip.close();
        return tr("The archive entry cannot be created.");
    }
    bool written = false;
    try {
        written = writeDocument(info, entry);
    } catch (WriterStatus) {
        // The entry is closed before the archive it writes into, here as on the normal path.
        entry.close();
        zip.close();
        throw;
    }
    entry.close();
    // Closing the entry flushes the last compressed bytes and can fail by itself, so its error is
    // read here and not only after the writing.
    const bool entryClosed = entry.getZipError() == ZIP_OK;
    zip.close();
    // The archive's directory is written by zip.close, so its error counts too: a full disk may
    // show only at that point.
    if (!written || !entryClosed || zip.getZipError() != ZIP_OK)
        return device.errorString().isEmpty() ? tr("The file cannot be written.") : device.errorString();
    return QString();
}

bool OrvoSceneExporter::writeDocument(const OrvoDB::OrvoSceneWriteInfo& info, QIODevice& device)
{
    // Starts from zero for each document, as writeObject only adds to it.
    m_skippedChains = 0;
    const QList<ModelGroup> groups = groupByMesh(info.instances);
    OrvoProjectXmlWriter xml(&device);
    xml.startDocument();
    xml.startElement("project");
    xml.attribute("version", projectFormatVersion());
    xml.emptyElement("metadata");
    xml.startElement("resource");
    xml.startElement("models");
    for (int i = 0; i < groups.size(); ++i) {
        if (m_handler) {
            // Stages count from 1, one per distinct mesh and not per object.
            m_handler->stage = i + 1;
            m_handler->stageCount = int(groups.size());
        }
        writeModel(xml, groups[i]);
    }
    // Closes "models" only. Device and profile still belong inside "resource", which closes after
    // them, followed by "project".
    xml.endElement();
    writeDevice(xml);
    writeProfile(xml);
    xml.endElement();
    xml.endElement();
    xml.endDocument();
    return xml.ok();
}

// Meshes in the order of their first instance, so the file does not depend on
// where the meshes happen to lie in memory.
QList<OrvoSceneExporter::ModelGroup> OrvoSceneExporter::groupByMesh(const OrvoSceneObjectList& objects) const
{
    QList<ModelGroup> groups;
    // Holds positions rather than pointers, because an append may move the groups in memory.
    QHash<const OrvoModelData*, qsizetype> indexOfMesh;
    for (const OrvoSceneObject& object : objects) {
        const OrvoModelData* mesh = projectMeshOf(object);
        if (!mesh)
            continue;
        auto found = indexOfMesh.constFind(mesh);
        if (found == indexOfMesh.cend()) {
            // The size before the append is the position the new group gets. Objects with meshes
            // A, B, A give A position 0 with two objects and B position 1 with one.
            found = indexOfMesh.insert(mesh, groups.size());
            groups.append(ModelGroup{mesh, {}});
        }
        groups[*found].objects.append(object);
    }
    return groups;
}

// The mesh is written once and each object then adds its own placement. The group takes its name
// from the path of its first object.
void OrvoSceneExporter::writeModel(OrvoProjectXmlWriter& xml, const ModelGroup& group)
{
    xml.startElement("model");
    if (!group.objects.isEmpty())
        xml.attribute("name", group.objects.first().path);
    xml.startElement("meshes");
    xml.startElement("mesh");
    writeVertices(xml, *group.mesh);
    writeTriangles(xml, *group.mesh);
    xml.endElement();
    xml.endElement();
    xml.startElement("objects");
    for (const OrvoSceneObject& object : group.objects)
        writeObject(xml, object);
    xml.endElement();
    xml.endElement();
}

void OrvoSceneExporter::writeVertices(OrvoProjectXmlWriter& xml, const OrvoModelData& mesh)
{
    // The local shared pointer holds the list for the whole loop; a null list gives an empty
    // element.
    const QSharedPointer<OrvoModelData::VertexList> list = mesh.vertexArrayShared();
    const qsizetype n = list ? list->size() : 0;
    xml.startElement("vertexes");
    qsizetype counter = 0;
    for (qsizetype j = 0; j < n; ++j) {
        throwIfCancelled();
        // Reports about 30 times per mesh: with 3000 vertices, at every 101st one, first at j =
        // 100 with about 0.017. Below 30 vertices the quotient is 0 and each vertex reports.
        if (++counter > n / 30) {
            counter = 0;
            reportStage(float(double(j) / double(n) * 0.5));
        }
        const QVector3D& v = list->at(j);
        xml.vertex(v.x(), v.y(), v.z());
    }
    xml.endElement();
}

void OrvoSceneExporter::writeTriangles(OrvoProjectXmlWriter& xml, const OrvoModelData& mesh)
{
    const QSharedPointer<OrvoModelData::IndexList> list = mesh.indexArrayShared();
    const qsizetype m = list ? list->size() : 0;
    xml.startElement("triangles");
    qsizetype counter = 0;
    // Stops before an incomplete last triple: 7 indices give two triangles, and the seventh is
    // left out.
    for (qsizetype j = 0; j + 2 < m; j += 3) {
        throwIfCancelled();
        // The counter goes by triangles but the limit by indices, so this reports about a third as
        // often as the vertices do: 3000 indices are 1000 triangles with 9 reports.
        if (++counter > m / 30) {
            counter = 0;
            reportStage(0.5f + float(double(j) / double(m) * 0.5));
        }
        xml.triangle(list->at(j), list->at(j + 1), list->at(j + 2));
    }
    xml.endElement();
}

void OrvoSceneExporter::writeObject(OrvoProjectXmlWriter& xml, const OrvoSceneObject& object)
{
    // Not checked for null, since groupByMesh lets through only objects whose instance gave a
    // mesh.
    const OrvoModelInstance& instance = *object.instance;
    xml.startElement("object");
    xml.textElement("unit", instance.getUnit());
    xml.textElement("mirror", QString::number(instance.getMirrorFlags()));
    xml.startElement("transform");
    const auto triple = [&xml](const char* name, const QVector3D& v) {
        xml.startElement(name);
        xml.attributeGeneral("x", double(v.x()));
        xml.attributeGeneral("y", double(v.y()));
        xml.attributeGeneral("z", double(v.z()));
        xml.endElement();
    };
    triple("translation", instance.getPosition());
    // The attitude is stored as Euler angles in degrees, so a reader must rebuild it with the same
    // axis order as Qt.
    triple("rotation", instance.getAttitude().toEulerAngles());
    triple("scale", instance.getScale());
    xml.endElement();
    // Objects without supports simply lack that part. The skipped chains add up over all objects
    // of the document.
    if (object.supportInstances) {
        OrvoProjectSupportWriter supports(xml);
        m_skippedChains += supports.write(*object.supportInstances);
    }
    xml.endElement();
}

void OrvoSceneExporter::writeDevice(OrvoProjectXmlWriter& xml) const
{
    xml.startElement("Device");
    xml.attribute("type", m_printer.type);
    xml.attributeInt("width", m_printer.width);
    xml.attributeInt("height", m_printer.height);
    xml.attributeInt("z", m_printer.z);
    xml.attributeFixed("pixel_size", double(m_printer.pixelSize), 3);
    // The printer's identity also goes here, where readers look for it.
    xml.attribute("ip", m_printer.ip);
    xml.attribute("sn", m_printer.sn);
    xml.attribute("alias", m_printer.alias);
    // A word here, whereas the profile's "visiable" flag is written as 1 or 0.
    xml.attribute("rotation", m_printer.rotation ? "true" : "false");
    xml.endElement();
    // Repeats ip, sn and alias from the same m_printer fields, so both elements agree.
    xml.startElement("Printer");
    xml.attribute("ip", m_printer.ip);
    xml.attribute("sn", m_printer.sn);
    xml.attribute("alias", m_printer.alias);
    xml.endElement();
}

void OrvoSceneExporter::writeProfile(OrvoProjectXmlWriter& xml) const
{
    const Profile& p = m_profile;
    xml.startElement("Profile");
    xml.attribute("name", p.name);
    // The attribute keys are part of the file format, this spelling included; changing one changes
    // what readers find.
    xml.attribute("visiable", p.visiable ? "1" : "0");
    xml.startElement("Slice");
    xml.attributeFixed("thickness", p.thickness, 3);
    xml.attributeInt("bottom_layers", p.bottomLayers);
    xml.attributeInt("exposure", p.exposure);
    xml.attributeInt("cooldown", p.cooldown);
    xml.attributeGeneral("speed", double(p.speed));
    xml.attributeInt("check_blur", p.checkBlur);
    xml.attributeInt("blur", p.blur);
    xml.attributeGeneral("shrink_in", p.shrinkIn);
    xml.attributeGeneral("shrink_out", p.shrinkOut);
    xml.attributeGeneral("shrink_in_bottom", p.shrinkInBottom);
    xml.attributeGeneral("shrink_out_bottom", p.shrinkOutBottom);
    xml.attributeGeneral("offset_x", double(p.offsetX));
    xml.attributeGeneral("offset_y", double(p.offsetY));
    xml.attributeGeneral("offset_z", double(p.offsetZ));
    xml.attributeInt("transition_layers", p.transitionLayers);
    xml.attributeGeneral("height", double(p.height));
    xml.attributeInt("exposure_bottom", p.exposureBottom);
    xml.attributeInt("cooldown_bottom", p.cooldownBottom);
    xml.attributeGeneral("speed_bottom", double(p.speedBottom));
    xml.attributeGeneral("height_bottom", double(p.heightBottom));
    xml.attributeInt("led_power", p.ledPower);
    xml.attributeInt("anti_aliasing_level", p.antiAliasingLevel);
    xml.attributeInt("anti_aliasing_grey_level", p.antiAliasingGreyLevel);
    xml.attributeInt("cooldown_point", p.cooldownPoint);
    xml.endElement();
    xml.startElement("Resin");
    xml.attributeFixed("density", double(p.density), 3);
    xml.attributeFixed("price", double(p.price), 3);
    xml.attribute("currency", p.currency);
    xml.endElement();
    xml.endElement();
    // Stands beside "Profile" and not inside it, and repeats the type given in "Device". Its
    // "Name" key is capitalised, unlike the profile's.
    xml.startElement("PrintModelType");
    xml.attribute("Name", m_printer.type);
    xml.endElement();
    xml.startElement("Manufacturer");
    xml.attribute("Name", m_manufacturer);
    xml.endElement();
}
