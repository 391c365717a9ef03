/*
 * Provides the shared steps of importing XML mesh documents. A zip entry is read whole or
 * streamed; for a document in memory the bulk scanner cuts out the plain vertex and triangle
 * lists, and m_reader walks the remaining skeleton. nextChildElement() drives that walk and,
 * through bindBulk(), points m_currentBulk at the scanned list belonging to the element just met.
 * Geometry is collected by placeVertices() and then placeTriangles(), and finishDocument() hands
 * it over. Failure and cancellation leave these methods as exceptions.
 */
#include "io/OrvoXmlImporter.h"
#include "io/detail/OrvoIoLog.h"

#include "io/OrvoBoundedDevice.h"
#include "io/OrvoImportLimits.h"
#include "io/OrvoPlainNumber.h"

#include "scene/detail/OrvoHugePages.h"

#include <QBuffer>
#include <QDebug>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>

namespace {

// Reading in steps of 8 MiB lets readWholeEntry() check for cancellation and report progress in
// between.
constexpr qint64 kReadChunkBytes = qint64(8) << 20;
// Entries up to this size are read into memory and their bulk scanned from
// the bytes; larger ones stream through the XML reader.
constexpr quint64 kMaxInMemoryEntryBytes = quint64(1) << 30;

// The reader met a list the scanner did not see the same way.
struct BulkOrderMismatch {};

// Text that holds only ASCII, narrowed into buffer; false for anything longer
// than the quick forms allow or outside ASCII.
bool narrow(QStringView text, char (&buffer)[OrvoPlainNumber::kMaxFloatLength], std::string_view& bytes)
{
    if (text.size() > OrvoPlainNumber::kMaxFloatLength)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u > 0x7f)
            return false;
        buffer[i] = char(u);
    }
    bytes = std::string_view(buffer, std::size_t(text.size()));
    return true;
}

}  // namespace

std::uint32_t OrvoXmlImporter::readUnsigned(QStringView text)
{
    char buffer[OrvoPlainNumber::kMaxFloatLength];
    std::string_view bytes;
    std::uint32_t quick = 0;
    if (narrow(text, buffer, bytes) && OrvoPlainNumber::toUnsigned(bytes, quick))
        return quick;
    bool ok = false;
    // Text the quick form turns down gets a second try with Qt's parser, blanks trimmed; what is
    // still no unsigned number reads as 0.
    const uint value = text.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

float OrvoXmlImporter::readFloat(QStringView text)
{
    char buffer[OrvoPlainNumber::kMaxFloatLength];
    std::string_view bytes;
    float quick = 0;
    if (narrow(text, buffer, bytes) && OrvoPlainNumber::toFloat(bytes, quick))
        return quick;
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    return ok ? value : 0.0f;
}

bool OrvoXmlImporter::readZipEntry(QuaZip& zip, const std::function<void(QIODevice&, qint64)>& read)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    // The budget follows from the compressed size, so a small entry cannot inflate without limit
    // whatever size its header declares.
    OrvoBoundedDevice bounded(&entry, OrvoImportLimits::inflateBudget(std::uint64_t(entry.csize())));
    bounded.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    try {
        read(bounded, entry.usize());
    } catch (ImportStatus status) {
        // Only the bounded device knows that the budget ran out, so this cause is logged here
        // before the status travels on.
        if (bounded.exceeded())
            qCCritical(lcIo) << "Loading Error:" << m_path << "  inflates beyond any plausible size.";
        throw status;
    }
    return true;
}

void OrvoXmlImporter::beginDocument(QIODevice& device)
{
    m_reader.setDevice(&device);
    // A sequential device has no usable size; m_deviceSize then keeps the value it had.
    if (!device.isSequential())
        m_deviceSize = static_cast<std::uint32_t>(device.size());
    m_stepCounter = 0;
    m_droppedTriangles = 0;
    m_expanding.clear();
}

void OrvoXmlImporter::readRootElement(QStringView root, QString& unitName,
                                      const std::function<void(QStringView)>& children)
{
    bool sawRoot = false;
    // The first start element is the root itself, the later ones go to the callback. The callback
    // has to consume its element's content, or nested elements arrive here as children too.
    while (nextChildElement(root)) {
        const QStringView name = m_reader.name();
        if (sawRoot) {
            children(name);
            continue;
        }
        if (name != root) {
            m_reader.raiseError(QStringLiteral("the root element is not %1").arg(root));
            return;
        }
        sawRoot = true;
        // An empty unit names no unit at all: the default stands then.
        const QStringView unit = m_reader.attributes().value(QLatin1String("unit"));
        if (!unit.isEmpty())
            unitName = unit.toString();
    }
    // An error the reader already holds is kept, as it describes the cause better than a missing
    // root.
    if (!sawRoot && !m_reader.hasError())
        m_reader.raiseError(QStringLiteral("no %1 element").arg(root));
}

void OrvoXmlImporter::finishDocument(OrvoTriangleSoup& placed, OrvoTriangleSoup& soup, const char* droppedMessage)
{
    if (m_droppedTriangles)
        qCWarning(lcIo) << droppedMessage << m_droppedTriangles;
    // placeTriangles() checks index ranges only; this pass also removes triangles whose placed
    // corners have a non-finite coordinate.
    placed.dropInvalidTriangles();
    soup.vertices.swap(placed.vertices);
    soup.indices.swap(placed.indices);
    m_reader.setDevice(nullptr);
}

bool OrvoXmlImporter::nextChildElement(QStringView name)
{
    // Reports once per m_deviceSize / 30 steps: a document of 3,000,000 bytes reports on every
    // 100,001st call. With size 0 nothing is reported, which also avoids the division by zero.
    if (++m_stepCounter > m_deviceSize / 30) {
        m_stepCounter = 0;
        if (m_deviceSize)
            reportProgress(m_progressBase +
                           m_progressSpan * float(double(m_reader.characterOffset()) / double(m_deviceSize)));
    }
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            bindBulk();
            return true;
        }
        if (token == QXmlStreamReader::EndElement && m_reader.name() == name)
            return false;
        // False stands for malformed input as well as for the regular end, so callers tell them
        // apart by m_reader.hasError().
        if (token == QXmlStreamReader::Invalid)
            return false;
    }
    return false;
}

// Returns false when scanner and reader disagree about the lists; what readSkeleton has gathered
// by then must not be used.
bool OrvoXmlImporter::readScannedDocument(QByteArray document, OrvoXmlBulkScanner::Dialect dialect, float scanFrom,
                                          const std::function<void(QIODevice&)>& readSkeleton)
{
    OrvoXmlBulkScanner scanner(dialect, OrvoImportLimits::kMaxOutputElements);
    const bool scanned = scanner.scan(document, [&](double fraction) {
        reportProgress(scanFrom + (kScanTo - scanFrom) * float(fraction));
        return !isCanceled();
    });
    // The skeleton has its own bytes or its own reference, so this one can be released before
    // parsing starts.
    document = QByteArray();
    if (!scanned) {
        // Normally throws, since the scan stops only on cancellation; the throw below covers a
        // flag that no longer reads as set.
        stopIfCanceled();
        throw ImportCanceled;
    }

    m_bulks = std::move(scanner.bulks());
    m_nextBulk = 0;
    m_currentBulk = nullptr;
    m_bulkDialect = dialect;
    // With no list read the skeleton is the document, and the reader needs no bulk.
    m_takingBulks = std::any_of(m_bulks.begin(), m_bulks.end(), [](const auto& bulk) { return bulk.read; });
    QBuffer skeleton;
    skeleton.setData(scanner.skeleton());
    skeleton.open(QIODevice::ReadOnly);
    setProgressRange(kScanTo, 1 - kScanTo);
    // Runs on every way out, exceptions included, so that no later document binds to these lists
    // and m_currentBulk does not dangle. The return value is computed before it runs.
    struct EndBulks {
        OrvoXmlImporter& importer;
        ~EndBulks()
        {
            importer.m_takingBulks = false;
            importer.m_currentBulk = nullptr;
            importer.m_bulks.clear();
        }
    } endBulks{*this};
    try {
        readSkeleton(skeleton);
        // Lists left over mean a mismatch too: three scanned but only two met by the reader gives
        // false.
        return !m_takingBulks || m_nextBulk == m_bulks.size();
    } catch (BulkOrderMismatch) {
        return false;
    }
}

bool OrvoXmlImporter::readEntryInMemory(QuaZip& zip, QByteArray& document)
{
    QuaZipFileInfo64 info;
    // The declared sizes are checked before reading because readWholeEntry() allocates the full
    // declared size at once.
    if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > kMaxInMemoryEntryBytes ||
        info.uncompressedSize > OrvoImportLimits::inflateBudget(info.compressedSize))
        return false;
    return readZipEntry(zip, [&](QIODevice& entry, qint64 inflatedSize) {
        document = readWholeEntry(entry, inflatedSize);
    });
}

QByteArray OrvoXmlImporter::readWholeEntry(QIODevice& entry, qint64 size)
{
    QByteArray document(size, Qt::Uninitialized);
    detail::adviseHugePages(document.constData(), std::size_t(size));
    qint64 got = 0;
    while (got < size) {
        stopIfCanceled();
        const qint64 n = entry.read(document.data() + got, std::min(kReadChunkBytes, size - got));
        if (n < 0) {
            qCCritical(lcIo) << "Loading Error:" << m_path << "  model part cannot be read.";
            throw ImportFailed;
        }
        if (n == 0)
            break;
        got += n;
        reportProgress(kScanFrom * float(double(got) / double(size)));
    }
    // An entry may end before its declared size; the cut keeps the uninitialized tail away from
    // the parser.
    document.truncate(got);
    return document;
}

void OrvoXmlImporter::bindBulk()
{
    if (!m_takingBulks)
        return;
    OrvoXmlBulkScanner::Kind kind;
    // The scanner compares tag names as written, prefix included, so the qualified name is needed
    // here; a prefixed list has no entry in m_bulks and would shift the pairing.
    if (!OrvoXmlBulkScanner::listKind(m_bulkDialect, m_reader.qualifiedName(), kind))
        return;
    // Lists are paired by order alone, so a surplus list or another kind shows that the two passes
    // have diverged. Going on could give one mesh the triangles of another.
    if (m_nextBulk >= m_bulks.size() || m_bulks[m_nextBulk].kind != kind ||
        (m_readingLists > 0 && m_bulks[m_nextBulk].read))
        throw BulkOrderMismatch{};
    // Lists the scanner could not read have an entry as well, so the index advances for them too.
    m_currentBulk = &m_bulks[m_nextBulk++];
}

void OrvoXmlImporter::failXml(const char* why) const
{
    qCCritical(lcIo) << "Loading Error:" << m_path << why << m_reader.errorString();
    throw ImportFailed;
}

void OrvoXmlImporter::stopIfCanceled() const
{
    if (!isCanceled())
        return;
    qCDebug(lcIo) << "task is canceled";
    throw ImportCanceled;
}

void OrvoXmlImporter::enterExpansion(std::uint32_t id, const char* kind)
{
    // The set holds the ids being expanded, and an id must be removed when its expansion ends, or
    // a second separate use would count as a cycle. The size limit also bounds long chains without
    // a cycle.
    if (m_expanding.count(id) || int(m_expanding.size()) >= OrvoImportLimits::kMaxNestingDepth) {
        m_expanding.clear();
        qCCritical(lcIo) << "Loading Error:" << m_path << kind << id << "contains itself.";
        throw ImportFailed;
    }
    m_expanding.insert(id);
}

std::size_t OrvoXmlImporter::placeVertices(const std::vector<QVector3D>& vertices, std::size_t indexCount,
                                           const QMatrix4x4& m, OrvoTriangleSoup& out)
{
    // Both limits are tested before anything is appended, with indexCount standing for the
    // triangles that placeTriangles() adds afterwards without a test of its own.
    if (out.vertices.size() + vertices.size() > OrvoImportLimits::kMaxOutputElements ||
        out.indices.size() + indexCount > 3 * OrvoImportLimits::kMaxOutputElements) {
        m_expanding.clear();
        qCCritical(lcIo) << "Loading Error:" << m_path << "  places more geometry than can be loaded.";
        throw ImportFailed;
    }
    const std::size_t offset = std::size_t(out.vertices.size());
    for (const QVector3D& p : vertices)
        out.vertices.push_back(m.map(p));
    return offset;
}

void OrvoXmlImporter::placeTriangles(const std::vector<std::uint32_t>& indices, std::size_t offset,
                                     std::size_t vertexCount, OrvoTriangleSoup& out)
{
    // An incomplete triple at the end is ignored: seven indices give two triangles.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t* tri = &indices[t];
        // Indices are tested against the mesh's own vertex count before the offset is added;
        // otherwise index 5 of a four-vertex mesh could land on a vertex of another mesh.
        if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) {
            ++m_droppedTriangles;
            continue;
        }
        // With 100 vertices already placed, the offset is 100 and the triangle 0, 1, 2 becomes
        // 100, 101, 102.
        for (int c = 0; c < 3; ++c)
            out.indices.push_back(static_cast<std::uint32_t>(offset + tri[c]));
    }
}
