#pragma once

#include "io/BaseImporter.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// Wavefront OBJ: vertex positions and polygon faces.  Polygons are
// triangulated here; a vote on the extreme points decides whether the whole
// mesh is inside out.
class OrvoOBJImporter : public BaseImporter {
public:
    OrvoOBJImporter() = default;

    bool canRead(const QString& path) const override;
    void load(const QString& path, OrvoModelData& modelData) override;
    void readSoup(const QString& path, OrvoTriangleSoup& soup) override;

    // Parses file contents already in memory; `name` only labels log lines.
    void parseBuffer(const char* data, std::size_t size, OrvoTriangleSoup& soup,
                     const QString& name = QString());

    // Faces as parsed: corner k of face f is corners[starts[f] + k]; -1 marks
    // a corner that names no vertex.
    struct FaceList {
        std::vector<long long> corners;
        std::vector<std::size_t> starts;
        std::size_t faceCount() const { return starts.size(); }
        std::size_t cornerCount(std::size_t f) const
        {
            return (f + 1 < starts.size() ? starts[f + 1] : corners.size()) - starts[f];
        }
    };

    // Triangles of every face; faces naming a missing vertex are dropped.
    void triangulatePolygon(const QList<QVector3D>& vertices, const FaceList& faces,
                            QList<unsigned int>& indices);
    // Per-vertex normals (sum of the unit face normals, normalised).
    static std::vector<QVector3D> computeNormals(const OrvoTriangleSoup& soup);
    // Reverses every triangle when three or more extreme points vote inward.
    static bool orientFaces(OrvoTriangleSoup& soup, const std::vector<QVector3D>& normals);

    // Message of a file without faces.
    QString message() const { return m_message; }

private:
    QFile m_file;
    std::uint32_t m_fileSize = 0;
    QString m_message = QStringLiteral("Data error");
};
