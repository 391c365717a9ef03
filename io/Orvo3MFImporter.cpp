/*
 * Turns a zipped 3MF package into one triangle soup. The package's relationships name the model
 * part, which is first tried from memory with its bulk lists taken from the bytes, then streamed
 * through the XML reader if that route declines. Either way readModelPart walks the XML: resources
 * fill m_objects with meshes and components in local coordinates, and each build item expands its
 * object recursively under the product of the transforms. Items are placed as they are met, so an
 * object has to come before the build that names it.
 */
#include "io/Orvo3MFImporter.h"
#include "io/detail/OrvoIoLog.h"

#include "core/OrvoConstants.h"
#include "io/OrvoImportLimits.h"

#include <QDebug>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>


namespace {


const QLatin1String kModelRelationship("http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel");

// An object without a type attribute counts as a model. Objects of other types are not stored, so
// a build item or component naming one adds nothing.
bool isLoadedType(QStringView type)
{
    return type.isEmpty() || type == u"model" || type == u"support";
}

}  // namespace

bool Orvo3MFImporter::canRead(const QString& path) const
{
    return hasSuffix(path, "3mf");
}

void Orvo3MFImporter::load(const QString& path, OrvoModelData& modelData)
{
    readInto(path, modelData);
}

void Orvo3MFImporter::readSoup(const QString& path, OrvoTriangleSoup& soup)
{
    m_path = path;
    // Frees the stored geometry on every way out, a thrown ImportStatus included.
    ClearOnExit<std::map<std::uint32_t, Object>> clearObjects{m_objects};
    readModel(soup);
}

bool Orvo3MFImporter::parseTransform(QStringView text, QMatrix4x4& matrix)
{
    // The identity stays in place for an empty attribute and also when false is returned.
    matrix.setToIdentity();
    if (text.trimmed().isEmpty())
        return true;
    const QList<QStringView> parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 12)
        return false;
    float m[12];
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        m[i] = parts[i].trimmed().toFloat(&ok);
        if (!ok)
            return false;
    }
    // The file lists four rows of three numbers, while this constructor takes its arguments row by
    // row for column vectors, hence the transposed order. "1 0 0 0 1 0 0 0 1 10 20 30" puts 10,
    // 20, 30 in the last column, a plain translation.
    matrix = QMatrix4x4(m[0], m[3], m[6], m[9],
                        m[1], m[4], m[7], m[10],
                        m[2], m[5], m[8], m[11],
                        0, 0, 0, 1);
    return true;
}

QString Orvo3MFImporter::openPackage(QuaZip& zip)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        qCCritical(lcIo) << "Loading Error:" << zip.getZipName() << "  cannot be opened by QuaZip::mdUnzip.";
        return QString();
    }
    bool found = false;
    // Stops with the archive positioned on the relationships entry, which is the one readZipEntry
    // then reads. An empty result, for whatever cause, makes readModel fail the import.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (zip.getCurrentFileName() == QLatin1String("_rels/.rels")) {
            found = true;
            break;
        }
    }
    if (!found)
        return QString();
    QString target;
    if (!readZipEntry(zip, [&](QIODevice& entry, qint64) { target = readRelationships(entry); }))
        qCCritical(lcIo) << "Loading Error:" << "_rels/.rels" << "  cannot be opened.";
    return target;
}

// Returns the target of the first relationship of the model type, as written in the file.
// Malformed XML puts the reader at its end, so both loops finish and the result is empty.
QString Orvo3MFImporter::readRelationships(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationships")
            break;
    }
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"Relationships")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("Type")) == kModelRelationship)
            return attributes.value(QLatin1String("Target")).toString();
    }
    return QString();
}

void Orvo3MFImporter::readModel(OrvoTriangleSoup& soup)
{
    QuaZip zip(m_path);
    QString part = openPackage(zip);
    // Package targets may be absolute, but zip entry names carry no leading slash:
    // "/3D/3dmodel.model" is looked up as "3D/3dmodel.model".
    if (part.startsWith(QLatin1Char('/')))
        part.remove(0, 1);
    if (part.isEmpty() || !zip.setCurrentFile(part)) {
        qCCritical(lcIo) << "Loading Error:" << part << "  cannot be opened.";
        throw ImportFailed;
    }
    if (!readPartInMemory(zip, soup))
        readPartStreamed(zip, part, soup);
}

void Orvo3MFImporter::readPartStreamed(QuaZip& zip, const QString& part, OrvoTriangleSoup& soup)
{
    // This route may follow a quick read whose progress began at kScanFrom, so it sets the full
    // range for itself.
    setProgressRange(0, 1);
    const bool opened = readZipEntry(zip, [&](QIODevice& entry, qint64 inflatedSize) {
        m_deviceSize = static_cast<std::uint32_t>(inflatedSize);
        readModelPart(entry, soup);
    });
    if (!opened) {
        qCCritical(lcIo) << "Loading Error:" << part << "  cannot be opened.";
        throw ImportFailed;
    }
}

// The quick route: the part inflated into memory and read from there.  False
// when the part is too big for it or the quick read gave up, so the caller
// streams it.
bool Orvo3MFImporter::readPartInMemory(QuaZip& zip, OrvoTriangleSoup& soup)
{
    QByteArray document;
    return readEntryInMemory(zip, document) && readModelDocument(std::move(document), soup);
}

bool Orvo3MFImporter::readModelDocument(QByteArray document, OrvoTriangleSoup& soup)
{
    // The callback parses a skeleton of the document; readVertices and readTriangles fetch the
    // scanned lists through takeBulk when they reach their places in it.
    const bool agreed = readScannedDocument(std::move(document), OrvoXmlBulkScanner::Dialect::ThreeMf, kScanFrom,
                                            [&](QIODevice& skeleton) { readModelPart(skeleton, soup); });
    if (!agreed)
        qCWarning(lcIo) << "3MF model part read again through the XML reader:" << m_path;
    return agreed;
}

void Orvo3MFImporter::readModelPart(QIODevice& device, OrvoTriangleSoup& soup)
{
    beginDocument(device);
    // A second read may follow a quick one that gave up halfway. Since emplace keeps the first
    // entry of an id, leftovers would win over the objects read now.
    m_objects.clear();

    // Geometry gathers here and reaches soup only after the whole part has parsed without an XML
    // error.
    OrvoTriangleSoup out;
    // The format's default unit applies when the attribute is missing.
    QString unitName = OrvoConst::UnitMillimeter;
    readRootElement(u"model", unitName, [&](QStringView name) { readModelChild(name, out); });
    if (m_reader.hasError())
        failXml("  is not a readable 3MF model:");
    soup.unitName = unitName;
    finishDocument(out, soup, "3MF triangles naming a missing vertex were dropped:");
}

void Orvo3MFImporter::readModelChild(QStringView name, OrvoTriangleSoup& out)
{
    if (name == u"resources") {
        while (nextChildElement(u"resources")) {
            if (m_reader.name() == u"object")
                readObject();
        }
    } else if (name == u"build") {
        readBuild(out);
    }
}

void Orvo3MFImporter::readObject()
{
    // Attributes belong to the current start element, so they are taken before nextChildElement
    // moves the reader on.
    const QXmlStreamAttributes attributes = m_reader.attributes();
    const std::uint32_t id = readUnsigned(attributes.value(QLatin1String("id")));
    const bool wanted = isLoadedType(attributes.value(QLatin1String("type")));
    Object object;
    while (nextChildElement(u"object")) {
        if (!wanted)
            continue;
        const QStringView name = m_reader.name();
        if (name == u"mesh") {
            object.meshes.push_back(readMesh());
        } else if (name == u"components") {
            while (nextChildElement(u"components")) {
                if (m_reader.name() == u"component")
                    object.components.push_back(readComponent());
            }
        }
    }
    // When an id is repeated, the first object stored under it is kept.
    if (wanted)
        m_objects.emplace(id, std::move(object));
}

Orvo3MFImporter::Mesh Orvo3MFImporter::readMesh()
{
    Mesh mesh;
    while (nextChildElement(u"mesh")) {
        const QStringView name = m_reader.name();
        if (name == u"vertices")
            mesh.vertices = readVertices();
        else if (name == u"triangles")
            mesh.indices = readTriangles();
    }
    return mesh;
}

std::vector<QVector3D> Orvo3MFImporter::readVertices()
{
    std::vector<QVector3D> vertices;
    // Succeeds when the scanner already holds this list; otherwise the elements are walked one by
    // one below.
    if (takeBulk(OrvoXmlBulkScanner::Kind::Vertices, &OrvoXmlBulkScanner::Bulk::vertices, u"vertices", vertices))
        return vertices;
    const ReadingList reading(*this);
    while (nextChildElement(u"vertices")) {
        if (m_reader.name() != u"vertex")
            continue;
        if (vertices.size() >= OrvoImportLimits::kMaxOutputElements)
            failXml("  holds more vertices than can be loaded.");
        // One pass over the attributes; x, y and z are one letter each.
        float xyz[3] = {0, 0, 0};
        for (const QXmlStreamAttribute& attribute : m_reader.attributes()) {
            const QStringView name = attribute.name();
            if (name.size() != 1)
                continue;
            const char16_t letter = name.front().unicode();
            // The letter gives the slot: 'y' - 'x' is 1, so y="2.5" lands in xyz[1]. A coordinate
            // that is missing stays 0.
            if (letter >= u'x' && letter <= u'z')
                xyz[letter - u'x'] = readFloat(attribute.value());
        }
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
        stopIfCanceled();
    }
    return vertices;
}

std::vector<std::uint32_t> Orvo3MFImporter::readTriangles()
{
    std::vector<std::uint32_t> indices;
    if (takeBulk(OrvoXmlBulkScanner::Kind::Triangles, &OrvoXmlBulkScanner::Bulk::indices, u"triangles", indices))
        return indices;
    const ReadingList reading(*this);
    while (nextChildElement(u"triangles")) {
        if (m_reader.name() != u"triangle")
            continue;
        // The list holds three numbers per triangle, so the limit is tripled to count triangles.
        if (indices.size() >= 3 * OrvoImportLimits::kMaxOutputElements)
            failXml("  holds more triangles than can be loaded.");
        std::uint32_t corners[3] = {0, 0, 0};
        for (const QXmlStreamAttribute& attribute : m_reader.attributes()) {
            const QStringView name = attribute.name();
            // Accepts v1 to v3 only, so property attributes such as pid or p1 are passed over.
            // "v2" goes to corners[1], and a missing corner stays 0.
            if (name.size() == 2 && name[0] == u'v' && name[1] >= u'1' && name[1] <= u'3')
                corners[name[1].unicode() - u'1'] = readUnsigned(attribute.value());
        }
        indices.insert(indices.end(), corners, corners + 3);
        stopIfCanceled();
    }
    return indices;
}

QMatrix4x4 Orvo3MFImporter::readTransform()
{
    QMatrix4x4 matrix;
    // A missing attribute reads as empty text and gives the identity; a malformed one fails the
    // import.
    if (!parseTransform(m_reader.attributes().value(QLatin1String("transform")), matrix)) {
        qCCritical(lcIo) << "Loading Error:" << m_path << "  has a transform without twelve numbers.";
        throw ImportFailed;
    }
    return matrix;
}

Orvo3MFImporter::Component Orvo3MFImporter::readComponent()
{
    Component component;
    component.objectId = readUnsigned(m_reader.attributes().value(QLatin1String("objectid")));
    component.matrix = readTransform();
    return component;
}

void Orvo3MFImporter::readBuild(OrvoTriangleSoup& out)
{
    // Every build adds to the same lists, so the vertex offset always matches them.
    while (nextChildElement(u"build")) {
        if (m_reader.name() != u"item")
            continue;
        const std::uint32_t id = readUnsigned(m_reader.attributes().value(QLatin1String("objectid")));
        // The transform is read before the object is looked up, so a malformed one fails the file
        // even when the id is unknown.
        appendObject(id, readTransform(), out);
    }
}

void Orvo3MFImporter::appendObject(std::uint32_t id, const QMatrix4x4& m, OrvoTriangleSoup& out)
{
    // Expansion reads no XML, so cancelling is polled here, once per placed object.
    if (isCanceled())
        throw ImportCanceled;
    const auto found = m_objects.find(id);
    if (found == m_objects.end())
        return;
    enterExpansion(id, "  object");
    const Object& object = found->second;
    for (const Mesh& mesh : object.meshes) {
        // The mesh's indices are local, so they are shifted by where its vertices start in the
        // output: with 8 vertices already there, triangle 0 1 2 becomes 8 9 10.
        const std::size_t offset = placeVertices(mesh.vertices, mesh.indices.size(), m, out);
        placeTriangles(mesh.indices, offset, mesh.vertices.size(), out);
    }
    for (const Component& component : object.components)
        appendObject(component.objectId, m * component.matrix, out);
    leaveExpansion(id);
}
