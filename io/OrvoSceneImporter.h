#pragma once

#include "io/OrvoCancelToken.h"
#include "io/OrvoProjectData.h"
#include "io/OrvoProjectSupportReader.h"
#include "io/OrvoXmlBulkScanner.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <vector>

class OrvoProgressHandler;
class QIODevice;

// Reads a project file: the first entry of a zip archive, inflated into
// memory (never to disk) through a byte budget, holding the project XML.
// A file that is truncated, malformed or holds more than can be loaded is
// refused as a whole; nothing of it is returned. Throws
// OrvoModelLoader::LoaderStatus: 1 refused, 0 cancelled.
class OrvoSceneImporter : public QObject
{
    Q_OBJECT
public:
    explicit OrvoSceneImporter(QObject* parent = nullptr);
    ~OrvoSceneImporter() override;

    void setProgressHandler(OrvoProgressHandler* handler) { m_handler = handler; }
    // The job's cancel state, polled while the lists are read and before each
    // object's supports are rebuilt.
    void setCancelToken(spOrvoCancelToken token) { m_cancel = std::move(token); }
    // The most bytes the entry may inflate to; by default what the packed
    // size makes plausible, at most kMaxDocumentBytes.
    void setByteBudget(std::uint64_t bytes) { m_byteBudget = bytes; }
    // The most support elements the file may hold; by default kMaxSupports.
    void setSupportBudget(int supports) { m_supportBudget = supports; }

    OrvoProjectData load(const QString& path);
    // The archive on a device.
    OrvoProjectData loadArchive(QIODevice& device, const QString& name);
    // A bare project document.
    OrvoProjectData readDocument(const QByteArray& document);

    // Why the last file was refused; empty after a read that succeeded.
    QString errorText() const { return m_error; }

    // A project the loader can hold: bounds on every count a file can name.
    static constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t(2) << 30;
    static constexpr int kMaxModels = 10000;
    static constexpr int kMaxObjects = 10000;
    static constexpr int kMaxSupports = 200000;
    static constexpr int kMaxOutlinePoints = 1 << 20;

private:
    [[noreturn]] void refuse(const QString& why);
    void throwIfCanceled() const;
    QByteArray readEntry(QIODevice& entry, std::uint64_t packedSize, std::uint64_t declaredSize);
    void parse(const QByteArray& document);
    bool nextChildElement(QStringView name);
    void bindBulk();

    void readResource();
    void readModel();
    void readMeshes(QSharedPointer<OrvoModelData::VertexList>& vertices,
                    QSharedPointer<OrvoModelData::IndexList>& indices);
    QSharedPointer<OrvoModelData::VertexList> readVertices();
    QSharedPointer<OrvoModelData::IndexList> readTriangles();
    OrvoSceneObjectList readObjects();
    OrvoSceneObject readObject();
    void readTransform(OrvoModelInstance& instance);
    void readSupport(OrvoProjectSupportReader& supports);
    void readFoundation(OrvoProjectSupportReader& supports);
    void rebuildSupports(OrvoSceneObject& object, const QList<spOrvoSupportPoint>& records);
    void readDevice();
    void readProfile();
    void readSlice(Profile& profile);

    int intText();
    int intAttribute(QLatin1String name) const;
    float floatAttribute(QLatin1String name) const;
    double doubleAttribute(QLatin1String name) const;
    QString textAttribute(QLatin1String name) const;
    QVector3D vectorAttributes() const;

    QXmlStreamReader m_reader;
    OrvoProgressHandler* m_handler = nullptr;
    spOrvoCancelToken m_cancel;
    std::uint64_t m_byteBudget = 0;
    qint64 m_documentSize = 0;
    float m_lastFraction = 0.0f;
    QString m_path;
    QString m_error;
    OrvoProjectData m_result;
    // Values of a `Printer` element, used where `Device` has none.
    QString m_printerIp, m_printerSn, m_printerAlias;
    std::vector<OrvoXmlBulkScanner::Bulk> m_bulks;
    std::size_t m_nextBulk = 0;
    OrvoXmlBulkScanner::Bulk* m_currentBulk = nullptr;
    int m_objectCount = 0;
    int m_supportCount = 0;
    int m_supportBudget = kMaxSupports;
};
