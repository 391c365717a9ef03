/*
 * Loads a project in two passes over one in-memory document. The first zip entry is inflated under
 * a byte budget, then a scanner takes the large vertex and triangle lists out of the XML and
 * leaves a smaller skeleton. A pull reader walks that skeleton, one method per element, and picks
 * up each extracted list when it meets the matching element. The methods share the reader, the
 * list cursor and the result being built, so the order of reads matters. A refusal or a cancel
 * leaves as an exception, and the half-built result is dropped on the way out.
 */
#include "io/OrvoSceneImporter.h"

#include "core/OrvoProgressHandler.h"
#include "io/OrvoBoundedDevice.h"
#include "io/OrvoImportLimits.h"
#include "io/OrvoModelLoader.h"
#include "io/detail/OrvoIoLog.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoSupportParam.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <cmath>

namespace {

// 1 MiB per read. readEntry() polls for a cancel and reports progress once per chunk, so this also
// sets how coarse both are.
constexpr qint64 kProjectReadChunk = qint64(1) << 20;
// Progress: scanning the lists fills the first part, the rest of the
// document the second.
constexpr float kProjectScanShare = 0.6f;
// Inclusive: 0 to 50 is kept, while -1 or 51 is replaced by the default below.
constexpr int kProjectMaxTransitionLayers = 50;
constexpr int kProjectDefaultTransitionLayers = 18;
constexpr double kProjectMaxShrink = 3.0;

// Qt converts the texts "nan" and "inf" without an error, so the attribute readers let them
// through and callers have to test the result.
bool finiteProjectVector(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// The blur of a profile is 0, 1 or 2; older files stored the kernel width 3 or 5.
int projectBlurLevel(int stored)
{
    switch (stored) {
    case 1:
    case 2:
        return stored;
    case 3:
        return 1;
    case 5:
        return 2;
    // Takes 0 itself and whatever fits neither scale, such as 4 or -1.
    default:
        return 0;
    }
}

// A missing attribute reads as 0, and a zero factor would flatten the model along that axis, so
// both become 1. Negative factors pass unchanged.
float projectScaleComponent(float v)
{
    return std::isfinite(v) && v != 0.0f ? v : 1.0f;
}

}  // namespace

OrvoSceneImporter::OrvoSceneImporter(QObject* parent) : QObject(parent) {}

OrvoSceneImporter::~OrvoSceneImporter() = default;

// The reason is stored before the throw, so errorText() can give it once the caller has caught the
// status. Callers rely on this not returning: the code after a refuse() assumes the tested
// condition holds.
void OrvoSceneImporter::refuse(const QString& why)
{
    m_error = why;
    qCCritical(lcIo) << "Loading Error:" << m_path << why;
    throw OrvoModelLoader::LoaderFailed;
}

// Without a token the read cannot be cancelled, and this does nothing.
void OrvoSceneImporter::throwIfCanceled() const
{
    if (m_cancel && m_cancel->isCanceled())
        throw OrvoModelLoader::LoaderCanceled;
}

// The path is stored first because refuse() puts it in the log. The isFile() test turns away
// directories and missing paths before an open is tried. The file object outlives the whole read,
// as loadArchive() works directly on it.
OrvoProjectData OrvoSceneImporter::load(const QString& path)
{
    m_path = path;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("cannot be opened."));
    return loadArchive(file, path);
}

OrvoProjectData OrvoSceneImporter::loadArchive(QIODevice& device, const QString& name)
{
    m_path = name;
    m_error.clear();
    QuaZip zip(&device);
    // Otherwise closing the archive would also close the device, which belongs to the caller.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdUnzip))
        refuse(QStringLiteral(" cannot be opened by QuaZip::mdUnzip."));
    QByteArray document;
    {
        // Closes the archive on each way out of this block, including the throws of refuse() and
        // readEntry(). It is declared before the entry, so the entry is destroyed first. The block
        // ends before parsing starts, so the archive is already closed by then.
        struct CloseZip
        {
            QuaZip& zip;
            ~CloseZip() { zip.close(); }
        } closeZip{zip};
        QuaZipFileInfo64 info;
        // The entry object below opens whichever file is current in the archive, so this
        // positioning has to come first.
        if (!zip.goToFirstFile() || !zip.getCurrentFileInfo(&info))
            refuse(QStringLiteral("get the first file in the archive file"));
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("the first entry cannot be opened."));
        document = readEntry(entry, info.compressedSize, info.uncompressedSize);
        // The unzip code compares the checksum while closing an entry that was read to its end, so
        // the error has to be asked for after close(), not before.
        entry.close();
        // A damaged or truncated entry shows here, by its checksum.
        if (entry.getZipError() != UNZ_OK)
            refuse(QStringLiteral("the first entry is damaged."));
    }
    return readDocument(document);
}

// Inflates the entry chunk by chunk. The limit is the smaller of what the packed size allows and
// the budget set by the caller, or kMaxDocumentBytes when that is 0. A caller can therefore
// tighten the limit but not lift it above the one derived from the packed size.
QByteArray OrvoSceneImporter::readEntry(QIODevice& entry, std::uint64_t packedSize, std::uint64_t declaredSize)
{
    std::uint64_t budget = OrvoImportLimits::inflateBudget(packedSize);
    budget = std::min(budget, m_byteBudget ? m_byteBudget : kMaxDocumentBytes);
    OrvoBoundedDevice bounded(&entry, budget);
    bounded.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // The reservation stops at 64 MiB: an entry that declares 1 GiB costs no more than that until
    // real data arrives, and append() grows the array from there.
    QByteArray document;
    // The declared size is only a hint: it is what the file says, not what it holds.
    document.reserve(qsizetype(std::min<std::uint64_t>({declaredSize, budget, std::uint64_t(64) << 20})));
    // Left uninitialized because read() fills it and only the n bytes it returned are used.
    QByteArray chunk(kProjectReadChunk, Qt::Uninitialized);
    for (;;) {
        throwIfCanceled();
        const qint64 n = bounded.read(chunk.data(), chunk.size());
        // The order of these tests matters. Data beyond the budget is refused, a budget used up
        // exactly counts as the end of the entry, and only what remains is a read error.
        if (n < 0) {
            if (bounded.exceeded())
                refuse(QStringLiteral("inflates beyond any plausible size."));
            if (bounded.bytesPassed() >= budget)
                break;
            refuse(QStringLiteral("the first entry cannot be read."));
        }
        if (n == 0)
            break;
        document.append(chunk.constData(), n);
        // Inflating fills the first tenth of the progress: 30 MiB of a declared 60 MiB gives 0.05.
        // The clamp is for entries that hold more than they declare, and the test for 0 avoids the
        // division.
        if (m_handler && declaredSize > 0)
            m_handler->setStageProgress(0.1f * float(std::min(1.0, double(document.size()) / double(declaredSize))));
    }
    return document;
}

// Starts from a clean state, so one importer can read several documents in turn. The budgets, the
// handler and the cancel token are settings and stay. m_path stays too, so a refusal here is
// logged under the name last given to load() or loadArchive().
OrvoProjectData OrvoSceneImporter::readDocument(const QByteArray& document)
{
    m_error.clear();
    m_result = OrvoProjectData();
    m_printerIp.clear();
    m_printerSn.clear();
    m_printerAlias.clear();
    m_lastFraction = 0.0f;
    m_objectCount = 0;
    m_supportCount = 0;
    // Runs on success and on a throw alike. The reader still refers to the buffer that was local
    // to parse(), and m_currentBulk points into m_bulks, so neither may outlive this call.
    struct Reset
    {
        OrvoSceneImporter& importer;
        ~Reset()
        {
            importer.m_reader.clear();
            importer.m_bulks.clear();
            importer.m_currentBulk = nullptr;
        }
    } reset{*this};
    try {
        parse(document);
    } catch (...) {
        // Models read before the failure must not stay behind in the member. The bare throw passes
        // the original status on unchanged.
        m_result = OrvoProjectData();
        throw;
    }
    // A moved-from value is only guaranteed to be valid, not empty, so the member is assigned
    // afresh afterwards.
    OrvoProjectData result = std::move(m_result);
    m_result = OrvoProjectData();
    return result;
}

void OrvoSceneImporter::parse(const QByteArray& document)
{
    OrvoXmlBulkScanner scanner(OrvoXmlBulkScanner::Dialect::Project, OrvoImportLimits::kMaxOutputElements);
    // The scan moves progress from 0.1 to 0.6: half way through the document gives 0.1 + 0.5 * 0.5
    // = 0.35. Returning false asks the scanner to stop.
    const bool scanned = scanner.scan(document, [this](double fraction) {
        if (m_handler)
            m_handler->setStageProgress(0.1f + (kProjectScanShare - 0.1f) * float(fraction));
        return !(m_cancel && m_cancel->isCanceled());
    });
    // A scan that did not finish is reported as a cancel. Broken XML is reported further down,
    // through the reader's error.
    if (!scanned)
        throw OrvoModelLoader::LoaderCanceled;
    // The lists are kept in document order, and m_nextBulk is the cursor that bindBulk() advances
    // through them.
    m_bulks = std::move(scanner.bulks());
    m_nextBulk = 0;
    m_currentBulk = nullptr;
    // The reader pulls from this local buffer as it goes, so the whole walk has to happen before
    // this method returns.
    QBuffer skeleton;
    skeleton.setData(scanner.skeleton());
    skeleton.open(QIODevice::ReadOnly);
    m_documentSize = skeleton.size();
    m_reader.setDevice(&skeleton);

    // The first call returns the root element itself, which is why "project" is also tested inside
    // the loop. Later calls return what lies within it, up to its end tag.
    while (nextChildElement(u"project")) {
        // The name is a view into the reader and is valid only until the next read. Here and in
        // the other loops it is compared before anything moves the reader on.
        const QStringView name = m_reader.name();
        if (name == u"resource")
            readResource();
        else if (name == u"project")
            qCDebug(lcIo) << "Project version" << m_reader.attributes().value(QLatin1String("version"));
    }
    // nextChildElement() returns false on an XML error just as it does at an end tag, so the
    // nested readers unwind as if their elements had closed. This check is what tells a truncated
    // document from a complete one.
    if (m_reader.hasError())
        refuse(QStringLiteral("is not a complete project: %1").arg(m_reader.errorString()));
    // Merged only now, so the order of the two elements does not matter.
    OrvoPrinterProperty& printer = m_result.printerProperty;
    if (printer.ip.isEmpty())
        printer.ip = m_printerIp;
    if (printer.sn.isEmpty())
        printer.sn = m_printerSn;
    if (printer.alias.isEmpty())
        printer.alias = m_printerAlias;
}

// Moves to the next start element and returns true, or returns false at the end tag of the given
// name. Elements a caller ignores are not skipped as a unit: the next call goes inside them, so a
// known element wrapped in an unknown one is still found. End tags with other names are passed
// over, so a reader that only takes attributes need not consume its own.
bool OrvoSceneImporter::nextChildElement(QStringView name)
{
    // The walk fills progress from 0.6 to 1, so a fraction of 0.5 shows as 0.8. Steps of 1% or
    // less are not reported, which keeps documents with many small elements from flooding the
    // handler.
    if (m_handler && m_documentSize > 0) {
        const float fraction = float(double(m_reader.characterOffset()) / double(m_documentSize));
        if (fraction - m_lastFraction > 0.01f) {
            m_lastFraction = fraction;
            m_handler->setStageProgress(kProjectScanShare + (1.0f - kProjectScanShare) * std::min(fraction, 1.0f));
        }
    }
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Done for each start element before the caller sees it, so an ignored list still uses
            // up its place.
            bindBulk();
            return true;
        }
        if (token == QXmlStreamReader::EndElement && m_reader.name() == name)
            return false;
        if (token == QXmlStreamReader::Invalid)
            return false;
    }
    return false;
}

// Every list element the reader meets takes the next list the scanner read,
// whether or not it is used, so the two stay in step.
void OrvoSceneImporter::bindBulk()
{
    // Cleared first, so an element that is not a list cannot pick up the list of an earlier one.
    m_currentBulk = nullptr;
    OrvoXmlBulkScanner::Kind kind;
    if (!OrvoXmlBulkScanner::listKind(OrvoXmlBulkScanner::Dialect::Project, m_reader.qualifiedName(), kind))
        return;
    // Running out of lists or meeting the wrong kind means reader and scanner disagree about the
    // document. Going on would attach lists to the wrong meshes, so the file is refused.
    if (m_nextBulk >= m_bulks.size() || m_bulks[m_nextBulk].kind != kind)
        refuse(QStringLiteral("holds its mesh lists in a form that cannot be read."));
    // Points into m_bulks, which must not be resized during the walk. It holds only until the next
    // start element, so list readers copy it before they read on.
    m_currentBulk = &m_bulks[m_nextBulk++];
}

// Handles the elements in whatever order they come. Models add up, while a repeated Device,
// Printer or Profile replaces the earlier one. Device and Printer keep their values in attributes,
// so they need no loop of their own.
void OrvoSceneImporter::readResource()
{
    while (nextChildElement(u"resource")) {
        const QStringView name = m_reader.name();
        if (name == u"models") {
            while (nextChildElement(u"models")) {
                if (m_reader.name() == u"model")
                    readModel();
            }
        } else if (name == u"Device") {
            readDevice();
        } else if (name == u"Printer") {
            m_printerIp = textAttribute(QLatin1String("ip"));
            m_printerSn = textAttribute(QLatin1String("sn"));
            m_printerAlias = textAttribute(QLatin1String("alias"));
        } else if (name == u"Profile") {
            readProfile();
        } else if (name == u"PrintModelType") {
            m_result.printModelType = textAttribute(QLatin1String("Name"));
            qCDebug(lcIo) << "modelllllllllllllllllllllll:" << m_result.printModelType;
        } else if (name == u"Manufacturer") {
            m_result.manufacturer = textAttribute(QLatin1String("Name"));
            qCDebug(lcIo) << "manufacturerlllllllllllllllllllllll:" << m_result.manufacturer;
        }
    }
}

// Both lists stay local until the model's end tag, because triangles may come before the vertices
// they refer to. Only then are the indices checked and the mesh filled. A model with neither list
// is kept with an empty mesh.
void OrvoSceneImporter::readModel()
{
    if (m_result.models.size() >= kMaxModels)
        refuse(QStringLiteral("holds more models than can be loaded."));
    OrvoProjectModel model;
    model.mesh = QSharedPointer<OrvoModelData>::create();
    model.name = textAttribute(QLatin1String("name"));
    QSharedPointer<OrvoModelData::VertexList> vertices;
    QSharedPointer<OrvoModelData::IndexList> indices;
    while (nextChildElement(u"model")) {
        const QStringView name = m_reader.name();
        if (name == u"meshes")
            readMeshes(vertices, indices);
        else if (name == u"objects")
            model.objects = readObjects();
    }
    // With 8 vertices, indices 0 to 7 pass and 8 is refused. Without a vertex list the count is 0,
    // so any triangle refuses the file.
    const qsizetype vertexCount = vertices ? vertices->size() : 0;
    if (indices) {
        for (const unsigned int index : std::as_const(*indices)) {
            if (index >= std::make_unsigned_t<qsizetype>(vertexCount))
                refuse(QStringLiteral("names a vertex its mesh does not have."));
        }
    }
    if (vertices) {
        model.mesh->setVertexArray(vertices);
        // One flag per vertex, all zero at first; the size has to match the vertex array.
        model.mesh->setPickedFlags(
            QSharedPointer<OrvoModelData::PickedList>::create(vertexCount, QVector2D(0.0f, 0.0f)));
    }
    if (indices)
        model.mesh->setIndexArray(indices);
    // All placed instances share this one mesh. Their supports were already rebuilt in
    // readObject(), at which point the instance did not yet have it.
    for (OrvoSceneObject& object : model.objects)
        object.instance->addChild(model.mesh);
    m_result.models.append(model);
}

// A model ends up with one vertex list and one index list: a later list replaces an earlier one
// and is not appended to it. Both stay null when the element is absent.
void OrvoSceneImporter::readMeshes(QSharedPointer<OrvoModelData::VertexList>& vertices,
                                   QSharedPointer<OrvoModelData::IndexList>& indices)
{
    while (nextChildElement(u"meshes")) {
        if (m_reader.name() != u"mesh")
            continue;
        while (nextChildElement(u"mesh")) {
            const QStringView name = m_reader.name();
            if (name == u"vertexes")
                vertices = readVertices();
            else if (name == u"triangles")
                indices = readTriangles();
        }
    }
}

QSharedPointer<OrvoModelData::VertexList> OrvoSceneImporter::readVertices()
{
    auto list = QSharedPointer<OrvoModelData::VertexList>::create();
    // Saved here because the next nextChildElement() call may reset m_currentBulk.
    OrvoXmlBulkScanner::Bulk* bulk = m_currentBulk;
    if (bulk && bulk->read) {
        list->reserve(qsizetype(bulk->vertices.size()));
        for (const QVector3D& v : bulk->vertices)
            list->append(v);
        // Swapping with an empty vector releases the memory, which clear() would keep, so only the
        // list at hand exists twice. The loop below still runs for a list taken from the scanner,
        // to move the reader past the end tag.
        std::vector<QVector3D>().swap(bulk->vertices);
    }
    // What the scanner left in place is read here; its list comes out empty.
    while (nextChildElement(u"vertexes")) {
        if (m_reader.name() != u"vertex")
            continue;
        // Tested before the append, so the list cannot grow past the limit. Lists from the scanner
        // were read under the same limit, passed to it in parse().
        if (std::size_t(list->size()) >= OrvoImportLimits::kMaxOutputElements)
            refuse(QStringLiteral("holds more vertices than can be loaded."));
        list->append(QVector3D(floatAttribute(QLatin1String("x")), floatAttribute(QLatin1String("y")),
                               floatAttribute(QLatin1String("z"))));
        throwIfCanceled();
    }
    // Covers a list that came from the scanner, for which the loop above may not have polled at
    // all.
    throwIfCanceled();
    if (list->isEmpty())
        refuse(QStringLiteral("holds a vertex list without vertices."));
    // Checked after both routes have met. A bad coordinate refuses the file, unlike a bad
    // transform, which is replaced by a neutral one.
    for (const QVector3D& v : std::as_const(*list)) {
        if (!finiteProjectVector(v))
            refuse(QStringLiteral("holds a vertex that is not a number."));
    }
    return list;
}

// Builds a flat list with three entries per triangle, in the same two ways as readVertices().
// Whether the indices fit the mesh is left to readModel(), since the vertices may not have been
// read yet.
QSharedPointer<OrvoModelData::IndexList> OrvoSceneImporter::readTriangles()
{
    auto list = QSharedPointer<OrvoModelData::IndexList>::create();
    OrvoXmlBulkScanner::Bulk* bulk = m_currentBulk;
    if (bulk && bulk->read) {
        list->reserve(qsizetype(bulk->indices.size()));
        for (const std::uint32_t index : bulk->indices)
            list->append(index);
        std::vector<std::uint32_t>().swap(bulk->indices);
    }
    while (nextChildElement(u"triangles")) {
        if (m_reader.name() != u"triangle")
            continue;
        // The list counts corners, not triangles, hence the factor 3.
        if (std::size_t(list->size()) >= 3 * OrvoImportLimits::kMaxOutputElements)
            refuse(QStringLiteral("holds more triangles than can be loaded."));
        const QXmlStreamAttributes attributes = m_reader.attributes();
        for (const char* corner : {"v1", "v2", "v3"}) {
            // A missing, negative or unreadable corner becomes vertex 0, so the triangle keeps its
            // three entries and those after it stay aligned.
            bool ok = false;
            const uint index = attributes.value(QLatin1String(corner)).toUInt(&ok);
            list->append(ok ? index : 0u);
        }
        throwIfCanceled();
    }
    throwIfCanceled();
    if (list->isEmpty())
        refuse(QStringLiteral("holds a triangle list without triangles."));
    return list;
}

OrvoSceneObjectList OrvoSceneImporter::readObjects()
{
    OrvoSceneObjectList objects;
    while (nextChildElement(u"objects")) {
        if (m_reader.name() != u"object")
            continue;
        // Counts over the whole document, not per model: the 10000th object is accepted and the
        // next one refused.
        if (++m_objectCount > kMaxObjects)
            refuse(QStringLiteral("places more models than can be loaded."));
        objects.append(readObject());
    }
    if (objects.isEmpty())
        refuse(QStringLiteral("holds a model without placed instances."));
    return objects;
}

// Gathers the supports while walking the object and builds them only after its end tag. By then
// the transform has been applied, wherever it stood, and each support that a link may name is
// known.
OrvoSceneObject OrvoSceneImporter::readObject()
{
    OrvoSceneObject object;
    object.instance = QSharedPointer<OrvoModelInstance>::create();
    OrvoModelInstance& instance = *object.instance;
    OrvoProjectSupportReader supports;
    while (nextChildElement(u"object")) {
        const QStringView name = m_reader.name();
        if (name == u"transform") {
            readTransform(instance);
        } else if (name == u"supports") {
            supports.beginSupports();
            while (nextChildElement(u"supports")) {
                if (m_reader.name() == u"support")
                    readSupport(supports);
            }
        } else if (name == u"foundation") {
            readFoundation(supports);
        } else if (name == u"unit") {
            instance.setUnit(m_reader.readElementText());
        } else if (name == u"mirror") {
            const QString text = m_reader.readElementText();
            // TRUE stands for 1 and FALSE for 0, in capitals only. Other text is read as a number,
            // giving 0 if it is none, and bits outside the three axes are masked off.
            int flags = 0;
            if (text == QLatin1String("TRUE"))
                flags = 1;
            else if (text != QLatin1String("FALSE"))
                flags = text.toInt();
            instance.setMirrorFlags(flags & (OrvoModelInstance::MirrorX | OrvoModelInstance::MirrorY |
                                             OrvoModelInstance::MirrorZ));
        }
    }
    // Linking needs the complete set, so it runs once here, and the dropped links are counted
    // after it.
    const QList<spOrvoSupportPoint> records = supports.link();
    if (supports.droppedLinks() > 0)
        qCWarning(lcIo) << m_path << ":" << supports.droppedLinks() << "support links closing a loop were dropped.";
    rebuildSupports(object, records);
    return object;
}

// Rotation and quaternion both set the attitude, so the later of the two wins. Values that are not
// finite become neutral ones, and the file still loads.
void OrvoSceneImporter::readTransform(OrvoModelInstance& instance)
{
    while (nextChildElement(u"transform")) {
        const QStringView name = m_reader.name();
        if (name == u"translation") {
            const QVector3D p = vectorAttributes();
            instance.setPosition(finiteProjectVector(p) ? p : QVector3D());
        } else if (name == u"rotation") {
            const QVector3D a = vectorAttributes();
            instance.setAttitude(finiteProjectVector(a) ? QQuaternion::fromEulerAngles(a) : QQuaternion());
        } else if (name == u"quaternion") {
            const QQuaternion q(floatAttribute(QLatin1String("scalar")), vectorAttributes());
            const QVector4D v = q.toVector4D();
            // A quaternion whose four parts are all 0, as when the attributes are missing, has no
            // direction to normalize and becomes the identity. One with scalar 2 and a zero vector
            // is normalized to scalar 1.
            const bool usable = std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()) &&
                                std::isfinite(v.w()) && !q.isNull();
            instance.setAttitude(usable ? q.normalized() : QQuaternion());
        } else if (name == u"scale") {
            // Each axis is repaired by itself: 2, 0, nan becomes 2, 1, 1.
            const QVector3D s = vectorAttributes();
            instance.setScale(QVector3D(projectScaleComponent(s.x()), projectScaleComponent(s.y()), projectScaleComponent(s.z())));
        }
    }
}

void OrvoSceneImporter::readSupport(OrvoProjectSupportReader& supports)
{
    // Also counted over the whole document, and before the element is read, so a file over the
    // budget stops early.
    if (++m_supportCount > m_supportBudget)
        refuse(QStringLiteral("holds more supports than can be loaded."));
    OrvoProjectSupportReader::Support s;
    while (nextChildElement(u"support")) {
        const QStringView name = m_reader.name();
        if (name == u"topPoint") {
            s.topPoint = vectorAttributes();
        } else if (name == u"bottomPoint") {
            s.bottomPoint = vectorAttributes();
        } else if (name == u"topNormal") {
            s.topNormal = vectorAttributes();
        } else if (name == u"bottomNormal") {
            s.bottomNormal = vectorAttributes();
        } else if (name == u"headType") {
            s.headType = intText();
        } else if (name == u"length") {
            s.lengthTop = floatAttribute(QLatin1String("top"));
            s.lengthBottom = floatAttribute(QLatin1String("bottom"));
        } else if (name == u"penetration") {
            s.penetrationTop = floatAttribute(QLatin1String("top"));
        } else if (name == u"radius") {
            s.radiusTop = floatAttribute(QLatin1String("top"));
            s.radiusMid = floatAttribute(QLatin1String("mid"));
        } else if (name == u"type") {
            s.type = intText();
        } else if (name == u"attachShape") {
            // The flag tells an element with empty shapes from one that is absent.
            s.hasAttachShape = true;
            s.attachMid = textAttribute(QLatin1String("mid"));
            s.attachBottom = textAttribute(QLatin1String("bottom"));
        } else if (name == u"index") {
            // Index and next are stored as plain numbers here; link() resolves them once the
            // object is complete.
            s.index = intText();
        } else if (name == u"next") {
            s.next = intText();
        } else if (name == u"connections") {
            s.index1 = intAttribute(QLatin1String("index1"));
            s.index2 = intAttribute(QLatin1String("index2"));
        }
    }
    supports.addSupport(s);
}

void OrvoSceneImporter::readFoundation(OrvoProjectSupportReader& supports)
{
    OrvoProjectSupportReader::Foundation f;
    while (nextChildElement(u"foundation")) {
        const QStringView name = m_reader.name();
        if (name == u"data") {
            // At most 1048576 points per outline, tested before the append.
            if (f.outline.size() >= kMaxOutlinePoints)
                refuse(QStringLiteral("holds a base outline longer than can be loaded."));
            f.outline.append(vectorAttributes());
        } else if (name == u"info") {
            f.hasInfo = true;
            f.baseType = intAttribute(QLatin1String("baseType"));
            f.thickness = floatAttribute(QLatin1String("baseThickness"));
            f.diameter = floatAttribute(QLatin1String("baseDiameter"));
        }
    }
    supports.addFoundation(f);
}

// The parameters come from the program's current settings, not from the project. The strategy gets
// a raw pointer to the instance, which the object keeps alive throughout. Objects without supports
// take this route as well.
void OrvoSceneImporter::rebuildSupports(OrvoSceneObject& object, const QList<spOrvoSupportPoint>& records)
{
    OrvoCreateSupportStrategy strategy(OrvoSupportParam::instance()->snapshot());
    strategy.setModelInstance(object.instance.data());
    strategy.setSupportPoints(records);
    // The cancel state is sampled once, before the build starts.
    strategy.setCancel(m_cancel && m_cancel->isCanceled() ? 1 : 0);
    OrvoGeneralSupportFactory1 factory;
    try {
        strategy.buildSupportInstances(&factory, false);
    } catch (OrvoCreateSupports::WorkStatus) {
        // Translated so that callers of the importer have only the loader's own status to catch.
        throw OrvoModelLoader::LoaderCanceled;
    }
    // An empty result leaves the object's support fields as they were.
    if (strategy.supportInstances() && !strategy.supportInstances()->isEmpty()) {
        object.supportInstances = strategy.supportInstances();
        object.supportGroup = strategy.supportGroup();
    }
}

void OrvoSceneImporter::readDevice()
{
    OrvoPrinterProperty p;
    p.type = textAttribute(QLatin1String("type"));
    p.width = intAttribute(QLatin1String("width"));
    p.height = intAttribute(QLatin1String("height"));
    p.z = intAttribute(QLatin1String("z"));
    p.pixelSize = floatAttribute(QLatin1String("pixel_size"));
    // Only the exact text "true" counts; "1" or "TRUE" reads as false.
    p.rotation = textAttribute(QLatin1String("rotation")) == QLatin1String("true");
    p.alias = textAttribute(QLatin1String("alias"));
    p.sn = textAttribute(QLatin1String("sn"));
    p.ip = textAttribute(QLatin1String("ip"));
    m_result.printerProperty = p;
}

void OrvoSceneImporter::readProfile()
{
    Profile p;
    p.name = textAttribute(QLatin1String("name"));
    const QStringView visible = m_reader.attributes().value(QLatin1String("visiable"));
    // A profile without the attribute counts as visible; 0 or text that is not a number hides it.
    p.visiable = !m_reader.attributes().hasAttribute(QLatin1String("visiable")) || visible.toInt() != 0;
    while (nextChildElement(u"Profile")) {
        const QStringView name = m_reader.name();
        if (name == u"Slice") {
            readSlice(p);
        } else if (name == u"Resin") {
            p.density = floatAttribute(QLatin1String("density"));
            p.price = floatAttribute(QLatin1String("price"));
            p.currency = textAttribute(QLatin1String("currency"));
        }
    }
    m_result.profile = p;
}

void OrvoSceneImporter::readSlice(Profile& p)
{
    const auto i = [this](const char* name) { return intAttribute(QLatin1String(name)); };
    const auto f = [this](const char* name) { return floatAttribute(QLatin1String(name)); };
    // The double fields are read as doubles, so a profile read back compares
    // equal to the one in the printer configuration.
    const auto d = [this](const char* name) { return doubleAttribute(QLatin1String(name)); };
    p.thickness = d("thickness");
    p.bottomLayers = i("bottom_layers");
    p.exposure = i("exposure");
    p.cooldown = i("cooldown");
    p.speed = f("speed");
    p.checkBlur = i("check_blur");
    p.blur = projectBlurLevel(i("blur"));
    // Any other switch value makes the pair unusable, so the blur read above is cleared along with
    // it.
    if (p.checkBlur != 0 && p.checkBlur != 1)
        p.checkBlur = p.blur = 0;
    // Both values of a pair are dropped if either is out of range: 0.2 with 3.5 becomes 0 and 0.
    // The negated comparison also catches NaN, which a plain "greater than" would let through.
    p.shrinkIn = d("shrink_in");
    p.shrinkOut = d("shrink_out");
    // Inclusive, as the profile editor allows.
    if (!(std::fabs(p.shrinkIn) <= kProjectMaxShrink && std::fabs(p.shrinkOut) <= kProjectMaxShrink))
        p.shrinkIn = p.shrinkOut = 0.0;
    p.shrinkInBottom = d("shrink_in_bottom");
    p.shrinkOutBottom = d("shrink_out_bottom");
    if (!(std::fabs(p.shrinkInBottom) <= kProjectMaxShrink && std::fabs(p.shrinkOutBottom) <= kProjectMaxShrink))
        p.shrinkInBottom = p.shrinkOutBottom = 0.0;
    p.offsetX = f("offset_x");
    p.offsetY = f("offset_y");
    p.offsetZ = f("offset_z");
    // A factor along Z is positive; the printer configuration reads a missing one as 1.
    if (!(p.offsetZ > 0.0f) || !std::isfinite(p.offsetZ))
        p.offsetZ = 1.0f;
    // A missing attribute reads as 0, which is in range and stays 0; the default of 18 replaces
    // only out-of-range values such as -1 or 51.
    p.transitionLayers = i("transition_layers");
    if (p.transitionLayers < 0 || p.transitionLayers > kProjectMaxTransitionLayers)
        p.transitionLayers = kProjectDefaultTransitionLayers;
    // From here on the values are taken as read, with no range check; a missing one becomes 0.
    p.height = f("height");
    p.exposureBottom = i("exposure_bottom");
    p.cooldownBottom = i("cooldown_bottom");
    p.speedBottom = f("speed_bottom");
    p.heightBottom = f("height_bottom");
    p.ledPower = i("led_power");
    p.antiAliasingLevel = i("anti_aliasing_level");
    p.antiAliasingGreyLevel = i("anti_aliasing_grey_level");
    p.cooldownPoint = i("cooldown_point");
}

// Unlike the attribute readers, this moves the reader past the element's end tag. A child element
// inside the text raises a reader error, which parse() turns into a refusal.
int OrvoSceneImporter::intText()
{
    bool ok = false;
    const int value = m_reader.readElementText().trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Missing, unreadable and overflowing values such as 3000000000 all give 0, so a caller cannot
// tell them from a stored 0. The reader does not move, so attributes can be asked for in any
// order.
int OrvoSceneImporter::intAttribute(QLatin1String name) const
{
    bool ok = false;
    const int value = m_reader.attributes().value(name).toInt(&ok);
    return ok ? value : 0;
}

// An overflow such as 1e99 gives 0, but the texts "nan" and "inf" come through as such.
float OrvoSceneImporter::floatAttribute(QLatin1String name) const
{
    bool ok = false;
    const float value = m_reader.attributes().value(name).toFloat(&ok);
    return ok ? value : 0.0f;
}

// Read through a float, 0.05 would come back as about 0.0500000007 and no longer equal the same
// value held as a double.
double OrvoSceneImporter::doubleAttribute(QLatin1String name) const
{
    bool ok = false;
    const double value = m_reader.attributes().value(name).toDouble(&ok);
    return ok ? value : 0.0;
}

// Returns a copy that stays valid after the reader moves on; a missing attribute gives an empty
// text.
QString OrvoSceneImporter::textAttribute(QLatin1String name) const
{
    return m_reader.attributes().value(name).toString();
}

// A missing or unreadable axis is 0 while the others keep their values. The result may still hold
// NaN or infinity, which the caller has to deal with.
QVector3D OrvoSceneImporter::vectorAttributes() const
{
    const QXmlStreamAttributes a = m_reader.attributes();
    const auto value = [&a](const char* name) {
        bool ok = false;
        const float v = a.value(QLatin1String(name)).toFloat(&ok);
        return ok ? v : 0.0f;
    };
    return QVector3D(value("x"), value("y"), value("z"));
}
