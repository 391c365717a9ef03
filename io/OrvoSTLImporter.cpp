/*
 * Turns an STL file, binary or ASCII, into a triangle soup where each kept facet owns three
 * vertices. The choice rests on the exact size rule. A binary file is streamed from m_file in
 * blocks, and anything else is opened through OrvoFileBuffer and goes through parseBuffer, which
 * tests again before it parses text. Both binary routes meet in decodeFacets, which fills a
 * FacetWriter. Results are built aside and swapped into the caller's soup as the last step, so a
 * thrown failure or cancel leaves that soup as it was.
 */
#include "io/OrvoSTLImporter.h"
#include "io/detail/OrvoIoLog.h"

#include "io/OrvoFileBuffer.h"
#include "io/OrvoTextScanner.h"
#include "scene/detail/OrvoHugePages.h"

#include <QDebug>

#include <cmath>
#include <cstring>

namespace {

// 80 bytes of free header, then the facet count as four bytes at offset 80.
constexpr std::size_t kHeaderSize = 84;
// 12 bytes of normal, 3 x 12 bytes of corners and 2 attribute bytes.
constexpr std::size_t kFacetSize = 50;
constexpr int kDetectWords = 50;
constexpr float kMinEdge = 3.5762787e-7f;  // 3 x 2^-23

// Assembled byte by byte, so neither the host's byte order nor alignment matters; with 50-byte
// records many floats start at odd multiples of two. The bytes 02 01 00 00 give 258.
std::uint32_t readLe32(const char* p)
{
    // Unsigned, because a signed char of 0x80 or more would spread its sign bit over the higher
    // bytes.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

float readLeFloat(const char* p)
{
    const std::uint32_t bits = readLe32(p);
    float f;
    // Copying the bits keeps to the aliasing rules, which a pointer cast would break.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float edgeLength(const QVector3D& a, const QVector3D& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double dz = b.z() - a.z();
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Far above the threshold no square root is needed to know the edge is long enough.
bool isShort(const QVector3D& a, const QVector3D& b)
{
    const float dx = b.x() - a.x(), dy = b.y() - a.y(), dz = b.z() - a.z();
    const double squared = double(dx) * dx + double(dy) * dy + double(dz) * dz;
    // Twice the threshold, squared, is about 5.1e-13: an edge of 0.001 has a square of 1e-6 and
    // leaves here. A NaN fails this comparison and the one below, so it counts as not short and is
    // left to the isFinite test.
    if (squared > 4.0 * double(kMinEdge) * double(kMinEdge))
        return false;
    return edgeLength(a, b) < kMinEdge;
}

// Only edge lengths count. Three distinct corners on one line, such as x = 0, 1, 2, are not
// degenerate here.
bool isDegenerate(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    return isShort(a, b) || isShort(a, c) || isShort(b, c);
}

bool isFinite(const QVector3D* corners)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(corners[i].x()) || !std::isfinite(corners[i].y()) || !std::isfinite(corners[i].z()))
            return false;
    }
    return true;
}

// Facets with a non-finite corner are dropped: they would poison every later step.
void appendTriangle(OrvoTriangleSoup& soup, const QVector3D* corners)
{
    if (!isFinite(corners))
        return;
    for (int i = 0; i < 3; ++i) {
        // The index is taken before the push, so it equals the position the corner is about to
        // get.
        soup.indices.push_back(static_cast<unsigned int>(soup.vertices.size()));
        soup.vertices.push_back(corners[i]);
    }
}

}  // namespace

// Writes unshared facets straight into lists sized for the whole file.
class OrvoSTLImporter::FacetWriter {
public:
    // Reserving touches no memory; each block then sizes only its own part, so
    // the cost of first use is spread between the cancel polls.
    explicit FacetWriter(std::size_t facets)
    {
        m_soup.vertices.reserve(qsizetype(3 * facets));
        m_soup.indices.reserve(qsizetype(3 * facets));
        detail::adviseHugePages(m_soup.vertices.constData(),
                                std::size_t(m_soup.vertices.capacity()) * sizeof(QVector3D));
        detail::adviseHugePages(m_soup.indices.constData(),
                                std::size_t(m_soup.indices.capacity()) * sizeof(unsigned int));
    }
    // Makes room for the next block and must come before its appends, which do no bounds check.
    // The size grows from the corners kept, not those read: if 10 of 20000 facets were dropped,
    // m_count is 59970 and the next full block resizes to 119970. The raw pointers are fetched
    // anew after each resize.
    void prepare(std::size_t facets)
    {
        m_soup.vertices.resize(qsizetype(m_count + 3 * facets));
        m_soup.indices.resize(qsizetype(m_count + 3 * facets));
        m_vertex = m_soup.vertices.data();
        m_index = m_soup.indices.data();
    }
    void append(const QVector3D* corners)
    {
        if (!isFinite(corners))
            return;
        for (int i = 0; i < 3; ++i) {
            // m_count is both the write position and the index value, which keeps the facets
            // unshared and leaves no gap after a dropped one.
            m_vertex[m_count] = corners[i];
            m_index[m_count] = static_cast<unsigned int>(m_count);
            ++m_count;
        }
    }
    // Cuts off the room left by dropped facets, then swaps. The raw pointers no longer belong to
    // this writer's lists afterwards, so nothing may be appended after it.
    void finish(OrvoTriangleSoup& soup)
    {
        m_soup.vertices.resize(qsizetype(m_count));
        m_soup.indices.resize(qsizetype(m_count));
        soup.vertices.swap(m_soup.vertices);
        soup.indices.swap(m_soup.indices);
    }

private:
    OrvoTriangleSoup m_soup;
    QVector3D* m_vertex = nullptr;
    unsigned int* m_index = nullptr;
    // Corners kept so far, three per facet.
    std::size_t m_count = 0;
};

namespace {

// Reports the fraction reached when it has grown by more than 2 %.
class ProgressStep {
public:
    // A total of zero becomes one, so that update never divides by zero.
    explicit ProgressStep(std::size_t total) : m_total(total ? total : 1) {}
    template <typename Report>
    void update(std::size_t position, Report&& report)
    {
        const float fraction = static_cast<float>(double(position) / double(m_total));
        // Measured from the last report, so the end itself may go unreported: after 0.99, a
        // fraction of 1.0 is too small a step.
        if (fraction - m_last > 0.02f) {
            report(fraction);
            m_last = fraction;
        }
    }

private:
    std::size_t m_total;
    float m_last = 0.0f;
};

[[noreturn]] void failFormat(const QString& name)
{
    qCCritical(lcIo) << "Loading Error:" << name << "  format is wrong.";
    throw BaseImporter::ImportFailed;
}

// The stream ended before "endsolid": the file is cut off.
[[noreturn]] void failTruncated(const QString& name)
{
    qCCritical(lcIo) << "Loading Error:" << name << "  ends before endsolid.";
    throw BaseImporter::ImportFailed;
}

// After "endsolid": true when another solid's first facet follows within 50
// words (the scanner then stands after that "facet").
bool findNextSolid(OrvoTextScanner& scanner)
{
    // The limit has to cover the rest of the endsolid line as well as the next solid line, since
    // both names count as words.
    for (int i = 0; i < kDetectWords; ++i) {
        const std::string_view word = scanner.nextWord();
        if (word.empty())
            return false;
        if (OrvoTextScanner::equalsLower(word, "facet")) {
            qCDebug(lcIo) << "find-----------facet" << QString::fromLatin1(word.data(), int(word.size()));
            return true;
        }
    }
    return false;
}

}  // namespace

bool OrvoSTLImporter::canRead(const QString& path) const
{
    return hasSuffix(path, "stl");
}

void OrvoSTLImporter::load(const QString& path, OrvoModelData& modelData)
{
    readInto(path, modelData);
}

void OrvoSTLImporter::readSoup(const QString& path, OrvoTriangleSoup& soup)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        qCCritical(lcIo) << "Loading Error:" << path << "  cannot be opened.";
        throw ImportFailed;
    }
    const qint64 size = m_file.size();
    m_fileSize = static_cast<std::uint32_t>(size);
    char head[kHeaderSize];
    // The read comes first in the condition, as head holds nothing usable after a short read. The
    // product is taken in 64 bits because a large count times 50 overflows 32. Two facets need
    // exactly 184 bytes.
    const bool binary = m_file.read(head, kHeaderSize) == qint64(kHeaderSize) &&
                        kHeaderSize + kFacetSize * std::uint64_t(readLe32(head + 80)) == std::uint64_t(size);
    if (binary) {
        try {
            readBinaryFile(std::size_t(size), soup, path);
        } catch (ImportStatus) {
            // m_file is a member and outlives this call, so it is closed before the same status
            // travels on.
            m_file.close();
            throw;
        }
        m_file.close();
        return;
    }
    m_file.close();
    OrvoFileBuffer buffer;
    if (!buffer.open(path)) {
        qCCritical(lcIo) << "Loading Error:" << path << "  cannot be opened.";
        throw ImportFailed;
    }
    parseBuffer(buffer.data(), buffer.size(), soup, path);
}

// Expects m_file to stand at byte 84, where readSoup's header read left it. The size rule has
// already held, so the division is exact: 184 bytes give 2 facets.
void OrvoSTLImporter::readBinaryFile(std::size_t size, OrvoTriangleSoup& soup, const QString& name)
{
    const std::size_t facets = (size - kHeaderSize) / kFacetSize;
    FacetWriter writer(facets);
    // Large block reads; a block holds whole facets.
    constexpr std::size_t kBlockFacets = 20000;
    std::vector<char> block(kBlockFacets * kFacetSize);
    ProgressStep progress(size);
    std::size_t done = 0;
    while (done < facets) {
        // 45000 facets are read as 20000, 20000 and 5000.
        const std::size_t count = std::min(kBlockFacets, facets - done);
        const qint64 want = qint64(count * kFacetSize);
        // A short read is a failure, even though the size matched when the file was opened.
        if (m_file.read(block.data(), want) != want) {
            qCCritical(lcIo) << "Loading Error:" << name << "  format is wrong.";
            throw ImportFailed;
        }
        decodeFacets(block.data(), count, writer);
        done += count;
        progress.update(kHeaderSize + done * kFacetSize, [this](float x) { reportProgress(x); });
    }
    qCDebug(lcIo) << "readFile is finished";
    writer.finish(soup);
}

bool OrvoSTLImporter::isBinaryStl(const char* data, std::size_t size)
{
    // Keeps the read of the count at offset 80 inside the data.
    if (size < kHeaderSize)
        return false;
    const std::uint64_t count = readLe32(data + 80);
    return kHeaderSize + kFacetSize * count == size;
}

// Looks for the whole word in any letter case; a leading "solid" is not required. An empty word
// means the data has ended.
bool OrvoSTLImporter::isAsciiStl(const char* data, std::size_t size)
{
    OrvoTextScanner scanner(data, size);
    for (int i = 0; i < kDetectWords; ++i) {
        const std::string_view word = scanner.nextWord();
        if (word.empty())
            return false;
        if (OrvoTextScanner::equalsLower(word, "facet"))
            return true;
    }
    return false;
}

void OrvoSTLImporter::parseBuffer(const char* data, std::size_t size, OrvoTriangleSoup& soup,
                                  const QString& name)
{
    m_fileSize = static_cast<std::uint32_t>(size);
    // The size rule comes first: a binary header may well contain "facet".
    if (isBinaryStl(data, size)) {
        readBinary(data, size, soup);
        return;
    }
    if (isAsciiStl(data, size)) {
        qCDebug(lcIo) << "ModelLoader: the file is an ascii stl";
        readAscii(data, size, soup, name);
        return;
    }
    qCCritical(lcIo) << "Loading Error:" << name << " is not ASCII or Binary.";
    throw ImportFailed;
}

void OrvoSTLImporter::readBinary(const char* data, std::size_t size, OrvoTriangleSoup& soup)
{
    const std::size_t facets = (size - kHeaderSize) / kFacetSize;
    FacetWriter writer(facets);
    ProgressStep progress(size);
    constexpr std::size_t kStep = 4096;
    // The data is already in memory, so the steps only bound how much prepare sizes at once and
    // how often progress is checked.
    for (std::size_t done = 0; done < facets; done += kStep) {
        const std::size_t count = std::min(kStep, facets - done);
        decodeFacets(data + kHeaderSize + done * kFacetSize, count, writer);
        progress.update(kHeaderSize + (done + count) * kFacetSize, [this](float x) { reportProgress(x); });
    }
    qCDebug(lcIo) << "readFile is finished";
    writer.finish(soup);
}

// Decodes count whole records. The cancel flag is polled for each facet, and the throw abandons
// the writer before finish, so no partial result gets out.
void OrvoSTLImporter::decodeFacets(const char* facet, std::size_t count, FacetWriter& writer)
{
    writer.prepare(count);
    for (std::size_t f = 0; f < count; ++f, facet += kFacetSize) {
        if (isCanceled()) {
            qCDebug(lcIo) << "task is canceled";
            throw ImportCanceled;
        }
        QVector3D corners[3];
        for (int c = 0; c < 3; ++c) {
            // Skips the stored normal, which is not used: the corners start at bytes 12, 24 and 36
            // of the record.
            const char* p = facet + 12 + 12 * c;
            corners[c] = QVector3D(readLeFloat(p), readLeFloat(p + 4), readLeFloat(p + 8));
        }
        if (!isDegenerate(corners[0], corners[1], corners[2]))
            writer.append(corners);
    }
}

// Reads facets by word position; the keywords inside a facet are skipped without being compared.
// Unlike decodeFacets, it keeps facets with very short edges and drops only non-finite ones.
void OrvoSTLImporter::readAscii(const char* data, std::size_t size, OrvoTriangleSoup& soup,
                                const QString& name)
{
    qCDebug(lcIo) << "ASCII file";
    OrvoTriangleSoup out;
    // Bounded by the file: a facet takes well over 100 bytes of text.
    out.vertices.reserve(qsizetype(3 * (size / 128)));
    // Only a first guess, since push_back can still grow the lists: 1280 bytes of text reserve 10
    // facets, or 30 entries.
    out.indices.reserve(qsizetype(3 * (size / 128)));

    OrvoTextScanner scanner(data, size);
    // Find the first facet; the words before it name the solid.
    for (int i = 0; i < kDetectWords; ++i) {
        const std::size_t before = scanner.position();
        const std::string_view word = scanner.nextWord();
        if (word.empty())
            break;
        if (OrvoTextScanner::equalsLower(word, "facet")) {
            // Steps back so that the main loop reads "facet" as the first word of its round.
            scanner.seek(before);
            break;
        }
    }

    ProgressStep progress(size);
    for (;;) {
        const std::string_view word = scanner.nextWord();
        if (word.empty())
            failTruncated(name);
        // When another solid follows, findNextSolid has consumed its "facet", so the code below
        // goes on as if this round had read that word itself.
        if (word == "endsolid" && !findNextSolid(scanner))
            break;
        if (isCanceled())
            throw ImportCanceled;

        // Facet by position: normal n n n, outer loop, 3 x (vertex x y z), endloop, endfacet.
        if (!scanner.skipWords(4) || !scanner.skipWords(2))
            failTruncated(name);
        QVector3D corners[3];
        for (int c = 0; c < 3; ++c) {
            if (!scanner.skipWords(1))
                failTruncated(name);
            float xyz[3];
            for (float& v : xyz) {
                const std::string_view word = scanner.nextWord();
                if (word.empty())
                    failTruncated(name);
                // A word that is no number is a format error, while a missing word means the file
                // is cut off.
                if (!OrvoTextScanner::toFloat(word, v))
                    failFormat(name);
            }
            corners[c] = QVector3D(xyz[0], xyz[1], xyz[2]);
        }
        if (!scanner.skipWords(2))
            failTruncated(name);
        progress.update(scanner.position(), [this](float x) { reportProgress(x); });
        appendTriangle(out, corners);
    }
    // Reached only after a closing endsolid, so a truncated file hands over nothing.
    soup.vertices.swap(out.vertices);
    soup.indices.swap(out.indices);
}
