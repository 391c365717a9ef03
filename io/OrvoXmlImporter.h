#pragma once

#include "io/BaseImporter.h"
#include "io/OrvoXmlBulkScanner.h"

#include <QMatrix4x4>
#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class QIODevice;
class QuaZip;

// What the XML mesh formats (3MF, AMF) share: a stream reader walked element
// by element with progress, zip entries read through an inflate budget, and
// meshes placed into one soup with their triangles renumbered.
class OrvoXmlImporter : public BaseImporter {
protected:
    OrvoXmlImporter() = default;

    // Empties the per-file records however the load ends.
    template <typename Map>
    struct ClearOnExit {
        Map& map;
        ~ClearOnExit() { map.clear(); }
    };

    // Unreadable numbers count as zero.
    static std::uint32_t readUnsigned(QStringView text);
    static float readFloat(QStringView text);

    // Hands the zip's current entry to read() through a byte budget, so an entry
    // that inflates without end fails the load; false if it cannot be opened.
    bool readZipEntry(QuaZip& zip, const std::function<void(QIODevice& entry, qint64 inflatedSize)>& read);

    // Points the reader at a document and resets the per-document counters.
    void beginDocument(QIODevice& device);
    // Walks the root element: children() sees every element below it.
    void readRootElement(QStringView root, QString& unitName, const std::function<void(QStringView)>& children);
    // Moves the placed geometry into soup and lets go of the device.
    void finishDocument(OrvoTriangleSoup& placed, OrvoTriangleSoup& soup, const char* droppedMessage);

    // Next element below `name`; false at its end or on an XML error.
    bool nextChildElement(QStringView name);

    // Shares of a stage's progress when a document is read from memory: taking
    // the bytes (inflating, say), scanning them, then the reader.
    static constexpr float kScanFrom = 0.3f;
    static constexpr float kScanTo = 0.9f;
    // Reads a document held in memory: its plain bulk lists straight from the
    // bytes (progress from scanFrom to kScanTo), the rest through readSkeleton()
    // with the XML reader.  False, with soup undefined, when the reader met the
    // lists otherwise than the scanner did; the caller reads the document itself then.
    bool readScannedDocument(QByteArray document, OrvoXmlBulkScanner::Dialect dialect, float scanFrom,
                             const std::function<void(QIODevice&)>& readSkeleton);
    // The zip's current entry in memory, read in chunks with a cancel check and
    // progress up to kScanFrom after each; false, with nothing read, when it is
    // too large for memory or past the inflate budget, so the caller streams it.
    bool readEntryInMemory(QuaZip& zip, QByteArray& document);
    // Held while the reader walks a list element by element. A list the
    // scanner read and cut out of the skeleton, met inside such a walk, would
    // leave the walk without elements it meets in the document itself: the
    // skeleton then reads otherwise, and the document is read whole again.
    struct ReadingList {
        explicit ReadingList(OrvoXmlImporter& importer) : m_importer(importer) { ++m_importer.m_readingLists; }
        ~ReadingList() { --m_importer.m_readingLists; }
        ReadingList(const ReadingList&) = delete;
        ReadingList& operator=(const ReadingList&) = delete;

    private:
        OrvoXmlImporter& m_importer;
    };
    // Moves the list the bulk scanner read for the element the reader stands
    // on into out; false when the reader must read the list itself.
    template <typename List>
    bool takeBulk(OrvoXmlBulkScanner::Kind kind, List OrvoXmlBulkScanner::Bulk::*list, QStringView element,
                  List& out)
    {
        if (!m_currentBulk || !m_currentBulk->read || m_currentBulk->kind != kind)
            return false;
        out.swap(m_currentBulk->*list);
        m_currentBulk = nullptr;
        // The skeleton holds the list's element empty.
        while (nextChildElement(element)) {
        }
        return true;
    }
    // The part of the stage's progress the document's reading fills.
    void setProgressRange(float base, float span)
    {
        m_progressBase = base;
        m_progressSpan = span;
    }
    [[noreturn]] void failXml(const char* why) const;
    // Throws ImportCanceled once the cancel flag is set.
    void stopIfCanceled() const;

    // Fails the file when `id` is already being expanded or nesting runs too deep.
    void enterExpansion(std::uint32_t id, const char* kind);
    void leaveExpansion(std::uint32_t id) { m_expanding.erase(id); }

    // Adds vertices through m after what `out` holds, once the whole mesh of
    // indexCount corner numbers is known to fit; returns the first new vertex.
    std::size_t placeVertices(const std::vector<QVector3D>& vertices, std::size_t indexCount, const QMatrix4x4& m,
                              OrvoTriangleSoup& out);
    // Adds triangles numbered within a mesh of vertexCount vertices starting at
    // offset; triangles naming a missing vertex are counted and dropped.
    void placeTriangles(const std::vector<std::uint32_t>& indices, std::size_t offset, std::size_t vertexCount,
                        OrvoTriangleSoup& out);

    QString m_path;
    QXmlStreamReader m_reader;
    std::uint32_t m_deviceSize = 0;  // what progress is measured against
    float m_progressBase = 0;
    float m_progressSpan = 1;

private:
    QByteArray readWholeEntry(QIODevice& entry, qint64 size);
    // Binds the next scanned list when the reader opens a list element.
    void bindBulk();

    // Lists the bulk scanner has read, taken in document order.
    std::vector<OrvoXmlBulkScanner::Bulk> m_bulks;
    std::size_t m_nextBulk = 0;
    OrvoXmlBulkScanner::Bulk* m_currentBulk = nullptr;
    bool m_takingBulks = false;
    int m_readingLists = 0;  // lists the reader walks itself, one inside another
    OrvoXmlBulkScanner::Dialect m_bulkDialect = OrvoXmlBulkScanner::Dialect::ThreeMf;

    std::set<std::uint32_t> m_expanding;  // records on the current expansion path
    std::size_t m_stepCounter = 0;
    std::size_t m_droppedTriangles = 0;
};
