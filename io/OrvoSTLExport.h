#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QSharedPointer>
#include <QString>
#include <QThread>
#include <QVector3D>

#include <atomic>
#include <memory>

class OrvoDefaltProgressHandler;
class OrvoNode;

// Binary STL export of the selected models and their supports, one run per
// start on a thread of its own. The workspace hands over what to write before
// the start and keeps the scene unchanged (busy) until a signal ends the run.
// The old file is replaced only by a complete new one: a cancel, a failed
// write or a killed process leaves it as it was.
class OrvoSTLExport : public QThread
{
    Q_OBJECT
public:
    using VertexList = QList<QVector3D>;
    using IndexList = QList<unsigned int>;

    // One mesh to write: three indices per triangle, mapped to world space.
    // The holder keeps the node, and with it the lists, alive during the run.
    struct Part
    {
        QSharedPointer<OrvoNode> holder;
        QSharedPointer<const VertexList> vertices;
        QSharedPointer<const IndexList> sharedIndices;
        const IndexList* indices = nullptr;
        QMatrix4x4 localToWorld;
        // An odd number of mirrored axes: corners two and three are swapped.
        bool reversed = false;
    };
    // A selected model and, after it, its support parts.
    struct Model
    {
        Part mesh;
        QList<Part> supports;
    };

    static constexpr qint64 kBlockBytes = qint64(1) << 20;
    static constexpr qint64 kHeaderBytes = 84;
    static constexpr qint64 kFacetBytes = 50;
    static constexpr quint64 kMaxFacets = 0xFFFFFFFFull;

    OrvoSTLExport();
    ~OrvoSTLExport() override;

    // What the next run writes, and where; clears the cancel flag. GUI
    // thread, before start, so that a cancel right after the start holds.
    void prepare(QList<Model> models, QString fileName);
    QString fileName() const { return m_fileName; }
    // Any thread; the run stops before its next facet.
    void cancel() { m_cancel.store(true); }

    // The facets a run of these models writes.
    static quint64 facetCount(const QList<Model>& models);

Q_SIGNALS:
    void writeFileFinished();
    void writeFileCanceled();
    // Nothing was written (the old file stays); the reason names the file.
    void writeFileFailed(QString reason);

protected:
    void run() override;

private:
    class Writer;
    enum WorkStatus { Canceled = 0, Failed = 1 };

    void writeModels(Writer& writer);
    void writePart(Writer& writer, const Part& part, float from, float to, bool reportProgress);

    QList<Model> m_models;
    QString m_fileName;
    std::unique_ptr<OrvoDefaltProgressHandler> m_progress;
    std::atomic<bool> m_cancel{false};
};
