#pragma once

#include "io/OrvoXmlImporter.h"

#include <QMatrix4x4>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class QIODevice;
class QuaZip;

// 3D Manufacturing Format packages: the model part found through the package
// relationships, its build items placed by their transforms, components
// expanded.
class Orvo3MFImporter : public OrvoXmlImporter {
public:
    Orvo3MFImporter() = default;

    bool canRead(const QString& path) const override;
    void load(const QString& path, OrvoModelData& modelData) override;
    void readSoup(const QString& path, OrvoTriangleSoup& soup) override;

    // Reads a model part (XML) from an open device.
    void readModelPart(QIODevice& device, OrvoTriangleSoup& soup);
    // Reads a model part held in memory, its plain bulk lists straight from the
    // bytes.  False, with soup undefined, when the XML reader met the lists
    // otherwise than the scanner did; readModelPart() must read it then.
    bool readModelDocument(QByteArray document, OrvoTriangleSoup& soup);

    // The matrix of a "transform" attribute; false unless it holds twelve numbers.
    static bool parseTransform(QStringView text, QMatrix4x4& matrix);

private:
    struct Mesh {
        std::vector<QVector3D> vertices;
        std::vector<std::uint32_t> indices;  // local to the mesh
    };
    struct Component {
        std::uint32_t objectId = 0;
        QMatrix4x4 matrix;
    };
    struct Object {
        std::vector<Mesh> meshes;
        std::vector<Component> components;
    };

    QString openPackage(QuaZip& zip);
    bool readPartInMemory(QuaZip& zip, OrvoTriangleSoup& soup);
    void readPartStreamed(QuaZip& zip, const QString& part, OrvoTriangleSoup& soup);
    QString readRelationships(QIODevice& device);
    void readModel(OrvoTriangleSoup& soup);
    void readModelChild(QStringView name, OrvoTriangleSoup& out);
    void readObject();
    Mesh readMesh();
    std::vector<QVector3D> readVertices();
    std::vector<std::uint32_t> readTriangles();
    Component readComponent();
    void readBuild(OrvoTriangleSoup& out);
    QMatrix4x4 readTransform();
    void appendObject(std::uint32_t id, const QMatrix4x4& m, OrvoTriangleSoup& out);

    std::map<std::uint32_t, Object> m_objects;
};
