#pragma once

#include "io/BaseImporter.h"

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
    // Seen by every element nextChildElement() reaches, in document order.
    virtual void onStartElement() {}
    // The part of the stage's progress the document's reading fills.
    void setProgressRange(float base, float span)
    {
        m_progressBase = base;
        m_progressSpan = span;
    }
    [[noreturn]] void failXml(const char* why) const;
    // Throws ImportCanceled once the cancel flag is set.
    static void stopIfCanceled();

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
    std::set<std::uint32_t> m_expanding;  // records on the current expansion path
    std::size_t m_stepCounter = 0;
    std::size_t m_droppedTriangles = 0;
};
