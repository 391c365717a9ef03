#include "io/Orvo3MFImporter.h"

#include "core/OrvoConstants.h"
#include "io/OrvoBoundedDevice.h"
#include "io/OrvoImportLimits.h"

#include <QDebug>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

const QLatin1String kModelRelationship("http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel");

std::uint32_t readUnsigned(QStringView text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

float readFloat(QStringView text)
{
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    return ok ? value : 0.0f;
}

bool isLoadedType(QStringView type)
{
    return type.isEmpty() || type == u"model" || type == u"support";
}

template <typename Map>
struct ClearOnExit {
    Map& map;
    ~ClearOnExit() { map.clear(); }
};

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
    m_vertexOffset = 0;
    m_stepCounter = 0;
    ClearOnExit<std::map<std::uint32_t, Object>> clearObjects{m_objects};
    readModel(soup);
}

bool Orvo3MFImporter::parseTransform(QStringView text, QMatrix4x4& matrix)
{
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
    matrix = QMatrix4x4(m[0], m[3], m[6], m[9],
                        m[1], m[4], m[7], m[10],
                        m[2], m[5], m[8], m[11],
                        0, 0, 0, 1);
    return true;
}

QString Orvo3MFImporter::openPackage(QuaZip& zip)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical() << "Loading Error:" << zip.getZipName() << "  cannot be opened by QuaZip::mdUnzip.";
        return QString();
    }
    bool found = false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (zip.getCurrentFileName() == QLatin1String("_rels/.rels")) {
            found = true;
            break;
        }
    }
    if (!found)
        return QString();
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        qCritical() << "Loading Error:" << "_rels/.rels" << "  cannot be opened.";
        return QString();
    }
    OrvoBoundedDevice bounded(&entry, OrvoImportLimits::inflateBudget(std::uint64_t(entry.csize())));
    bounded.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return readRelationships(bounded);
}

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
    if (part.startsWith(QLatin1Char('/')))
        part.remove(0, 1);
    if (part.isEmpty() || !zip.setCurrentFile(part)) {
        qCritical() << "Loading Error:" << part << "  cannot be opened.";
        throw ImportFailed;
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        qCritical() << "Loading Error:" << part << "  cannot be opened.";
        throw ImportFailed;
    }
    OrvoBoundedDevice bounded(&entry, OrvoImportLimits::inflateBudget(std::uint64_t(entry.csize())));
    bounded.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_partSize = static_cast<std::uint32_t>(entry.usize());
    try {
        readModelPart(bounded, soup);
    } catch (ImportStatus status) {
        if (bounded.exceeded())
            qCritical() << "Loading Error:" << m_path << "  inflates beyond any plausible size.";
        throw status;
    }
}

void Orvo3MFImporter::readModelPart(QIODevice& device, OrvoTriangleSoup& soup)
{
    m_reader.setDevice(&device);
    if (!device.isSequential())
        m_partSize = static_cast<std::uint32_t>(device.size());
    m_stepCounter = 0;
    m_vertexOffset = 0;
    m_droppedTriangles = 0;
    m_objects.clear();
    m_expanding.clear();

    OrvoTriangleSoup out;
    OrvoTriangleSoup header;
    header.unitName = OrvoConst::UnitMillimeter;
    readModelElements(header, out);
    if (m_reader.hasError())
        fail("  is not a readable 3MF model:");
    if (m_droppedTriangles)
        qWarning() << "3MF triangles naming a missing vertex were dropped:" << m_droppedTriangles;
    out.dropInvalidTriangles();
    soup.unitName = header.unitName;
    soup.vertices.swap(out.vertices);
    soup.indices.swap(out.indices);
    m_reader.setDevice(nullptr);
}

void Orvo3MFImporter::fail(const char* why) const
{
    qCritical() << "Loading Error:" << m_path << why << m_reader.errorString();
    throw ImportFailed;
}

bool Orvo3MFImporter::nextChildElement(QStringView name)
{
    if (++m_stepCounter > m_partSize / 30) {
        m_stepCounter = 0;
        if (m_partSize)
            reportProgress(float(double(m_reader.characterOffset()) / double(m_partSize)));
    }
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::EndElement && m_reader.name() == name)
            return false;
        if (token == QXmlStreamReader::Invalid)
            return false;
    }
    return false;
}

void Orvo3MFImporter::readModelElements(OrvoTriangleSoup& header, OrvoTriangleSoup& out)
{
    bool sawRoot = false;
    while (nextChildElement(u"model")) {
        const QStringView name = m_reader.name();
        if (!sawRoot) {
            if (name != u"model") {
                m_reader.raiseError(QStringLiteral("the root element is not model"));
                return;
            }
            sawRoot = true;
            // The format's default unit applies when the attribute is missing.
            const QStringView unit = m_reader.attributes().value(QLatin1String("unit"));
            if (!unit.isEmpty())
                header.unitName = unit.toString();
        } else if (name == u"resources") {
            while (nextChildElement(u"resources")) {
                if (m_reader.name() == u"object")
                    readObject();
            }
        } else if (name == u"build") {
            readBuild(out);
        }
    }
    if (!sawRoot && !m_reader.hasError())
        m_reader.raiseError(QStringLiteral("no model element"));
}

void Orvo3MFImporter::readObject()
{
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
    while (nextChildElement(u"vertices")) {
        if (m_reader.name() != u"vertex")
            continue;
        if (vertices.size() >= OrvoImportLimits::kMaxOutputElements)
            fail("  holds more vertices than can be loaded.");
        // One pass over the attributes; x, y and z are one letter each.
        float xyz[3] = {0, 0, 0};
        for (const QXmlStreamAttribute& attribute : m_reader.attributes()) {
            const QStringView name = attribute.name();
            if (name.size() != 1)
                continue;
            const char16_t letter = name.front().unicode();
            if (letter >= u'x' && letter <= u'z')
                xyz[letter - u'x'] = readFloat(attribute.value());
        }
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
        if (isCanceled()) {
            qDebug() << "task is canceled...";
            throw ImportCanceled;
        }
    }
    return vertices;
}

std::vector<std::uint32_t> Orvo3MFImporter::readTriangles()
{
    std::vector<std::uint32_t> indices;
    while (nextChildElement(u"triangles")) {
        if (m_reader.name() != u"triangle")
            continue;
        if (indices.size() >= 3 * OrvoImportLimits::kMaxOutputElements)
            fail("  holds more triangles than can be loaded.");
        std::uint32_t corners[3] = {0, 0, 0};
        for (const QXmlStreamAttribute& attribute : m_reader.attributes()) {
            const QStringView name = attribute.name();
            if (name.size() == 2 && name[0] == u'v' && name[1] >= u'1' && name[1] <= u'3')
                corners[name[1].unicode() - u'1'] = readUnsigned(attribute.value());
        }
        indices.insert(indices.end(), corners, corners + 3);
        if (isCanceled()) {
            qDebug() << "task is canceled";
            throw ImportCanceled;
        }
    }
    return indices;
}

QMatrix4x4 Orvo3MFImporter::readTransform()
{
    QMatrix4x4 matrix;
    if (!parseTransform(m_reader.attributes().value(QLatin1String("transform")), matrix)) {
        qCritical() << "Loading Error:" << m_path << "  has a transform without twelve numbers.";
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
        appendObject(id, readTransform(), out);
    }
}

void Orvo3MFImporter::appendObject(std::uint32_t id, const QMatrix4x4& m, OrvoTriangleSoup& out)
{
    if (isCanceled())
        throw ImportCanceled;
    const auto found = m_objects.find(id);
    if (found == m_objects.end())
        return;
    if (m_expanding.count(id) || int(m_expanding.size()) >= OrvoImportLimits::kMaxNestingDepth) {
        m_expanding.clear();
        qCritical() << "Loading Error:" << m_path << "  object" << id << "contains itself.";
        throw ImportFailed;
    }
    const Object& object = found->second;
    for (const Mesh& mesh : object.meshes) {
        if (out.vertices.size() + mesh.vertices.size() > OrvoImportLimits::kMaxOutputElements ||
            out.indices.size() + mesh.indices.size() > 3 * OrvoImportLimits::kMaxOutputElements) {
            m_expanding.clear();
            qCritical() << "Loading Error:" << m_path << "  places more geometry than can be loaded.";
            throw ImportFailed;
        }
        for (const QVector3D& p : mesh.vertices)
            out.vertices.push_back(m.map(p));
        const std::size_t count = mesh.vertices.size();
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::uint32_t* tri = &mesh.indices[t];
            if (tri[0] >= count || tri[1] >= count || tri[2] >= count) {
                ++m_droppedTriangles;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                out.indices.push_back(static_cast<std::uint32_t>(m_vertexOffset + tri[c]));
        }
        m_vertexOffset = out.vertices.size();
    }
    m_expanding.insert(id);
    for (const Component& component : object.components)
        appendObject(component.objectId, m * component.matrix, out);
    m_expanding.erase(id);
}
