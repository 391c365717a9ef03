/*
 * Reads AMF, zipped or plain, into one triangle soup. Both kinds are first tried from memory with
 * the vertex and triangle lists scanned from the bytes, and read again through the XML reader if
 * the two disagree. readAmf first collects every object and constellation in m_records, then
 * checks constellation nesting, and only then places the records, so an instance may name a record
 * that comes later in the document. The nesting check has to precede placement, whose recursion
 * has no bound of its own.
 */
#include "io/OrvoAMFImporter.h"
#include "io/detail/OrvoIoLog.h"

#include "io/OrvoFileBuffer.h"
#include "io/OrvoImportLimits.h"

#include <QDebug>
#include <QFile>

#include <set>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

bool OrvoAMFImporter::canRead(const QString& path) const
{
    return hasSuffix(path, "amf");
}

void OrvoAMFImporter::load(const QString& path, OrvoModelData& modelData)
{
    readInto(path, modelData);
}

void OrvoAMFImporter::readSoup(const QString& path, OrvoTriangleSoup& soup)
{
    m_path = path;
    ClearOnExit<std::map<std::uint32_t, Record>> clearRecords{m_records};
    isZipFile(soup);
}

// Opens the path as an archive and reads it whichever way that turns out. Only a failed open leads
// to the plain route; an archive that opens but cannot be read fails the import.
void OrvoAMFImporter::isZipFile(OrvoTriangleSoup& soup)
{
    QuaZip zip(m_path);
    if (zip.open(QuaZip::mdUnzip)) {
        qCDebug(lcIo) << "is a zip file!";
        readZipped(zip, soup);
        return;
    }
    qCDebug(lcIo) << "not a zip file";
    readPlainFile(soup);
}

void OrvoAMFImporter::readZipped(QuaZip& zip, OrvoTriangleSoup& soup)
{
    // The archive's first entry is taken as the document, whatever its name.
    if (!zip.goToFirstFile()) {
        qCCritical(lcIo) << "Loading Error: get the first file in the archive file " << m_path;
        throw ImportFailed;
    }
    QByteArray document;
    // Inflating comes before scanning here, so scan progress starts at kScanFrom instead of the 0
    // used for a plain file.
    if (readEntryInMemory(zip, document) && readAmfDocument(std::move(document), soup, kScanFrom))
        return;
    setProgressRange(0, 1);
    const bool opened = readZipEntry(zip, [&](QIODevice& entry, qint64 inflatedSize) {
        m_deviceSize = static_cast<std::uint32_t>(inflatedSize);
        readAmf(entry, soup);
    });
    if (!opened) {
        qCCritical(lcIo) << "Loading Error:" << m_path << "  cannot be opened.";
        throw ImportFailed;
    }
}

void OrvoAMFImporter::readPlainFile(OrvoTriangleSoup& soup)
{
    {
        // The mapped file is scanned in place.
        OrvoFileBuffer buffer;
        // fromRawData does not copy, so the document is valid only while buffer lives. The
        // enclosing block keeps it alive through the scan and releases it before the file is
        // opened again for streaming.
        if (buffer.open(m_path) &&
            readAmfDocument(QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size())), soup))
            return;
    }
    setProgressRange(0, 1);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcIo) << "Loading Error:" << m_path << "  cannot be opened.";
        throw ImportFailed;
    }
    m_deviceSize = static_cast<std::uint32_t>(file.size());
    readAmf(file, soup);
}

bool OrvoAMFImporter::readAmfDocument(QByteArray document, OrvoTriangleSoup& soup, float scanFrom)
{
    const bool agreed = readScannedDocument(std::move(document), OrvoXmlBulkScanner::Dialect::Amf, scanFrom,
                                            [&](QIODevice& skeleton) { readAmf(skeleton, soup); });
    if (!agreed)
        qCWarning(lcIo) << "AMF document read again through the XML reader:" << m_path;
    return agreed;
}

void OrvoAMFImporter::readAmf(QIODevice& device, OrvoTriangleSoup& soup)
{
    beginDocument(device);
    // Drops records left by a quick read that gave up; emplace would otherwise keep them in place
    // of the new ones.
    m_records.clear();
    readRootElement(u"amf", soup.unitName, [this](QStringView name) { readAmfChild(name); });
    if (m_reader.hasError())
        failXml("  is not a readable AMF document:");

    // Must run before the roots are chosen. In a cycle each constellation is used by another, so
    // none would count as a root and the file would lose them without an error.
    for (const auto& entry : m_records) {
        if (entry.second.constellation)
            checkNesting(entry.first, entry.second);
    }
    // With objects 1 and 2 and a constellation 3 that places 1, this set is {1}: records 2 and 3
    // are appended as roots, and 1 appears only through 3.
    std::set<std::uint32_t> usedByConstellations;
    for (const auto& entry : m_records) {
        for (const Instance& instance : entry.second.instances)
            usedByConstellations.insert(instance.objectId);
    }
    OrvoTriangleSoup out;
    // Records that constellations place come in only through their instances.
    for (const auto& entry : m_records) {
        if (!usedByConstellations.count(entry.first))
            appendRecord(entry.second, QMatrix4x4(), out);
    }
    finishDocument(out, soup, "AMF triangles naming a missing vertex were dropped:");
}

void OrvoAMFImporter::readAmfChild(QStringView name)
{
    if (name == u"object") {
        const std::uint32_t id = readUnsigned(m_reader.attributes().value(QLatin1String("id")));
        // Objects and constellations share one set of ids, and the first record with an id is
        // kept. The id is read beforehand because readObject moves the reader past the start
        // element.
        m_records.emplace(id, readObject());
    } else if (name == u"constellation") {
        const std::uint32_t id = readUnsigned(m_reader.attributes().value(QLatin1String("id")));
        m_records.emplace(id, readConstellation());
    }
}

OrvoAMFImporter::Record OrvoAMFImporter::readObject()
{
    Record record;
    while (nextChildElement(u"object")) {
        if (m_reader.name() == u"mesh")
            record.meshes.push_back(readMesh());
    }
    return record;
}

// The volumes of a mesh all index its one vertex list, so they are kept apart from it until
// placement.
OrvoAMFImporter::Mesh OrvoAMFImporter::readMesh()
{
    Mesh mesh;
    while (nextChildElement(u"mesh")) {
        const QStringView name = m_reader.name();
        if (name == u"vertices")
            mesh.vertices = readVertices();
        else if (name == u"volume")
            mesh.volumes.push_back(readVolume());
    }
    return mesh;
}

std::vector<QVector3D> OrvoAMFImporter::readVertices()
{
    std::vector<QVector3D> vertices;
    if (takeBulk(OrvoXmlBulkScanner::Kind::Vertices, &OrvoXmlBulkScanner::Bulk::vertices, u"vertices", vertices))
        return vertices;
    const ReadingList reading(*this);
    QVector3D previous;
    while (nextChildElement(u"vertices")) {
        if (m_reader.name() != u"vertex")
            continue;
        // A vertex without coordinates repeats the previous one, so numbering stays aligned.
        QVector3D point = previous;
        while (nextChildElement(u"vertex")) {
            if (m_reader.name() == u"coordinates") {
                // Starts from zero, not from the previous vertex. After (1, 2, 3), coordinates
                // holding only x = 5 give (5, 0, 0), while a vertex with no coordinates element
                // gives (1, 2, 3) again.
                point = readCoordinates(QVector3D());
                break;
            }
        }
        if (vertices.size() >= OrvoImportLimits::kMaxOutputElements)
            failXml("  holds more vertices than can be loaded.");
        vertices.push_back(point);
        previous = point;
        stopIfCanceled();
    }
    return vertices;
}

QVector3D OrvoAMFImporter::readCoordinates(const QVector3D& start)
{
    QVector3D point = start;
    while (nextChildElement(u"coordinates")) {
        const QStringView name = m_reader.name();
        // readElementText advances the reader, which may invalidate the name view, so the
        // comparisons form one chain and none runs after the read.
        if (name == u"x")
            point.setX(readFloat(m_reader.readElementText()));
        else if (name == u"y")
            point.setY(readFloat(m_reader.readElementText()));
        else if (name == u"z")
            point.setZ(readFloat(m_reader.readElementText()));
    }
    return point;
}

std::vector<std::uint32_t> OrvoAMFImporter::readVolume()
{
    std::vector<std::uint32_t> triangles;
    // The list is sought under "volume" because AMF puts its triangle elements directly inside
    // that element.
    if (takeBulk(OrvoXmlBulkScanner::Kind::Triangles, &OrvoXmlBulkScanner::Bulk::indices, u"volume", triangles))
        return triangles;
    const ReadingList reading(*this);
    // Lives outside the loop so that numbers carry over: after 4 5 6, a triangle giving only v3 =
    // 7 becomes 4 5 7.
    std::uint32_t numbers[3] = {0, 0, 0};
    while (nextChildElement(u"volume")) {
        if (m_reader.name() != u"triangle")
            continue;
        // A missing corner number repeats the previous triangle's.
        readTriangle(numbers);
        if (triangles.size() >= 3 * OrvoImportLimits::kMaxOutputElements)
            failXml("  holds more triangles than can be loaded.");
        triangles.insert(triangles.end(), numbers, numbers + 3);
        stopIfCanceled();
    }
    return triangles;
}

void OrvoAMFImporter::readTriangle(std::uint32_t* numbers)
{
    while (nextChildElement(u"triangle")) {
        const QStringView name = m_reader.name();
        if (name == u"v1")
            numbers[0] = readUnsigned(m_reader.readElementText());
        else if (name == u"v2")
            numbers[1] = readUnsigned(m_reader.readElementText());
        else if (name == u"v3")
            numbers[2] = readUnsigned(m_reader.readElementText());
    }
}

OrvoAMFImporter::Record OrvoAMFImporter::readConstellation()
{
    Record record;
    record.constellation = true;
    while (nextChildElement(u"constellation")) {
        if (m_reader.name() == u"instance")
            record.instances.push_back(readInstance());
    }
    return record;
}

OrvoAMFImporter::Instance OrvoAMFImporter::readInstance()
{
    Instance instance;
    instance.objectId = readUnsigned(m_reader.attributes().value(QLatin1String("objectid")));
    float dx = 0, dy = 0, dz = 0, rx = 0, ry = 0, rz = 0;
    while (nextChildElement(u"instance")) {
        const QStringView name = m_reader.name();
        // The destination is picked before the element's text is read, while the name view still
        // holds. Other children give a null target and are passed over.
        float* target = name == u"deltax" ? &dx
                        : name == u"deltay" ? &dy
                        : name == u"deltaz" ? &dz
                        : name == u"rx"     ? &rx
                        : name == u"ry"     ? &ry
                        : name == u"rz"     ? &rz
                                            : nullptr;
        if (target)
            *target = readFloat(m_reader.readElementText());
    }
    // Each call multiplies on the right, so a point meets them in reverse: turned about x, then y,
    // then z, in degrees, and shifted last. With rz = 90 and deltax = 10, (1, 0, 0) turns to (0,
    // 1, 0) and ends at (10, 1, 0).
    instance.placement.translate(dx, dy, dz);
    instance.placement.rotate(rz, 0, 0, 1);
    instance.placement.rotate(ry, 0, 1, 0);
    instance.placement.rotate(rx, 1, 0, 0);
    return instance;
}

// Follows only constellations, since objects end a branch and unknown ids place nothing.
void OrvoAMFImporter::checkNesting(std::uint32_t id, const Record& record)
{
    enterExpansion(id, "  constellation");
    for (const Instance& instance : record.instances) {
        const auto found = m_records.find(instance.objectId);
        if (found != m_records.end() && found->second.constellation)
            checkNesting(found->first, found->second);
    }
    leaveExpansion(id);
}

void OrvoAMFImporter::appendRecord(const Record& record, const QMatrix4x4& m,
                                   OrvoTriangleSoup& out)
{
    if (isCanceled())
        throw ImportCanceled;
    if (record.constellation) {
        // Nesting was checked before: the recursion is bounded.
        for (const Instance& instance : record.instances) {
            const auto found = m_records.find(instance.objectId);
            // The instance's placement acts first, then that of the constellations around it. An
            // instance naming an unknown id is skipped.
            if (found != m_records.end())
                appendRecord(found->second, m * instance.placement, out);
        }
        return;
    }
    for (const Mesh& mesh : record.meshes) {
        // placeVertices takes the index count of the whole mesh, so the volumes are summed first:
        // 12 and 6 numbers give 18, or six triangles. The vertices are then placed once and each
        // volume uses the same offset.
        std::size_t triangleNumbers = 0;
        for (const auto& volume : mesh.volumes)
            triangleNumbers += volume.size();
        const std::size_t offset = placeVertices(mesh.vertices, triangleNumbers, m, out);
        for (const auto& volume : mesh.volumes)
            placeTriangles(volume, offset, mesh.vertices.size(), out);
    }
}
