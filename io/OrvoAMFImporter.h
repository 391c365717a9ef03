#pragma once

#include "io/OrvoXmlImporter.h"

#include <QMatrix4x4>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class QIODevice;
class QuaZip;

// Additive Manufacturing Format, plain XML or zipped.  All objects and
// constellations of a file end up in one mesh.
class OrvoAMFImporter : public OrvoXmlImporter {
public:
    OrvoAMFImporter() = default;

    bool canRead(const QString& path) const override;
    void load(const QString& path, OrvoModelData& modelData) override;
    void readSoup(const QString& path, OrvoTriangleSoup& soup) override;

    // Reads AMF XML from an open device.
    void readAmf(QIODevice& device, OrvoTriangleSoup& soup);
    // Reads AMF XML held in memory, its plain vertex and triangle lists straight
    // from the bytes, progress from scanFrom.  False, with soup undefined, when
    // the XML reader met the lists otherwise than the scanner did; readAmf()
    // must read it then.
    bool readAmfDocument(QByteArray document, OrvoTriangleSoup& soup, float scanFrom = 0);

private:
    struct Mesh {
        std::vector<QVector3D> vertices;
        std::vector<std::vector<std::uint32_t>> volumes;  // triangle numbers local to the mesh
    };
    struct Instance {
        std::uint32_t objectId = 0;
        QMatrix4x4 placement;
    };
    struct Record {
        bool constellation = false;
        std::vector<Mesh> meshes;
        std::vector<Instance> instances;
    };

    void isZipFile(OrvoTriangleSoup& soup);
    void readZipped(QuaZip& zip, OrvoTriangleSoup& soup);
    void readPlainFile(OrvoTriangleSoup& soup);
    void readAmfChild(QStringView name);
    Record readObject();
    Mesh readMesh();
    std::vector<QVector3D> readVertices();
    QVector3D readCoordinates(const QVector3D& start);
    std::vector<std::uint32_t> readVolume();
    void readTriangle(std::uint32_t* numbers);
    Record readConstellation();
    Instance readInstance();
    // Fails the file when constellations nest in a cycle or too deep.
    void checkNesting(std::uint32_t id, const Record& record);
    void appendRecord(const Record& record, const QMatrix4x4& m, OrvoTriangleSoup& out);

    std::map<std::uint32_t, Record> m_records;
};
