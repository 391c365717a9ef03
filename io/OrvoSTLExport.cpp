/*
 * Writes the triangles of several models and their supports into one binary STL file, in world
 * coordinates. prepare() sets the job; run() then counts the facets, opens the file, writes the
 * header and streams each part through the Writer's block. A refused write or a cancel is thrown
 * as a WorkStatus from deep in the loops and caught in run(), which discards the unfinished file.
 * Each of these outcomes is reported by one signal: finished, canceled or failed.
 */
#include "io/OrvoSTLExport.h"

#include "core/OrvoDefaltProgressHandler.h"
#include "core/OrvoFullWrite.h"
#include "io/detail/OrvoIoLog.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

// Facets gather in a block of at least kBlockBytes before each checked write;
// the count is known before the first facet, so the header is final at once.
class OrvoSTLExport::Writer
{
public:
    // The block has room for one facet beyond the flush limit. A facet starts only while the fill
    // is below that limit, so it always fits whole.
    explicit Writer(const QString& fileName) : m_file(fileName), m_block(kBlockBytes + kFacetBytes, Qt::Uninitialized)
    {
    }

    // The block already gathers the data, so a second buffer in the file would only copy it again.
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QString errorString() const { return m_file.errorString(); }

    // Eighty zero bytes are followed by the facet count in little-endian order. It sets the fill
    // level instead of adding to it, so it must come before the first facet.
    void header(quint32 count)
    {
        std::memset(m_block.data(), 0, 80);
        qToLittleEndian(count, m_block.data() + 80);
        m_used = kHeaderBytes;
    }

    void facet(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        // The normal follows the order of the corners. A triangle without area gets a zero normal
        // but is still written, since the header has counted it.
        const QVector3D normal = QVector3D::crossProduct(b - a, c - a).normalized();
        char* out = m_block.data() + m_used;
        const float values[12] = {normal.x(), normal.y(), normal.z(), a.x(), a.y(), a.z(),
                                  b.x(),      b.y(),      b.z(),      c.x(), c.y(), c.z()};
        // Twelve floats take 48 bytes, and the two zero bytes after them complete the 50-byte
        // facet.
        qToLittleEndian<float>(values, 12, out);
        out[48] = 0;
        out[49] = 0;
        m_used += kFacetBytes;
        if (m_used >= kBlockBytes)
            flushBlock();
    }

    // Throws Failed when the system refuses the bytes.
    void flushBlock()
    {
        if (m_used > 0 && !OrvoFullWrite::write(m_file, m_block.constData(), m_used))
            throw Failed;
        m_used = 0;
    }

    bool commit()
    {
        // The last block is usually only partly full and would be lost without this flush.
        flushBlock();
        return m_file.commit();
    }

    void discard() { m_file.cancelWriting(); }

private:
    QSaveFile m_file;
    QByteArray m_block;
    qint64 m_used = 0;
};

OrvoSTLExport::OrvoSTLExport() : m_progress(std::make_unique<OrvoDefaltProgressHandler>())
{
    m_progress->title = QCoreApplication::translate("OrvoSTLExport", "Saving");
    m_progress->stage = 1;
    m_progress->stageCount = 1;
}

OrvoSTLExport::~OrvoSTLExport()
{
    // The cancel comes before the wait so that a running export can stop early. The wait is needed
    // because run() uses members that are about to be destroyed.
    cancel();
    wait();
}

// Must follow the same rules as writePart(), because the header's count is fixed before any facet
// is written. A part without vertices or indices adds nothing, and ten indices give three facets.
quint64 OrvoSTLExport::facetCount(const QList<Model>& models)
{
    quint64 count = 0;
    const auto add = [&count](const Part& part) {
        if (part.indices && part.vertices)
            count += quint64(part.indices->size() / 3);
    };
    for (const Model& model : models) {
        add(model.mesh);
        for (const Part& support : model.supports)
            add(support);
    }
    return count;
}

// Not to be called during a run, which reads the same members without a lock. A cancel requested
// before this call is forgotten.
void OrvoSTLExport::prepare(QList<Model> models, QString fileName)
{
    m_models = std::move(models);
    m_fileName = std::move(fileName);
    m_cancel.store(false);
}

void OrvoSTLExport::run()
{
    m_progress->beginRun();
    m_progress->title = QCoreApplication::translate("OrvoSTLExport", "Saving");
    m_progress->stage = 1;
    m_progress->stageCount = 1;

    const quint64 count = facetCount(m_models);
    // The count is held in 64 bits so that it can be tested before it is narrowed for the header.
    if (count > kMaxFacets) {
        Q_EMIT writeFileFailed(QCoreApplication::translate("OrvoSTLExport", "%1 cannot be written: %2 triangles "
                                                                            "are more than an STL file can hold.")
                                   .arg(m_fileName)
                                   .arg(count));
        return;
    }
    Writer writer(m_fileName);
    if (!writer.open()) {
        qCCritical(lcIo) << "Loading Error:" << m_fileName << "  cannot be opened.";
        Q_EMIT writeFileFailed(
            QCoreApplication::translate("OrvoSTLExport", "%1 cannot be opened: %2").arg(m_fileName, writer.errorString()));
        return;
    }
    try {
        writer.header(quint32(count));
        writeModels(writer);
        if (!writer.commit())
            throw Failed;
    } catch (WorkStatus status) {
        // Taken before the file is discarded, while it still describes the write that failed.
        const QString reason = writer.errorString();
        writer.discard();
        m_progress->stageCount = 0;
        if (status == Canceled) {
            Q_EMIT writeFileCanceled();
            return;
        }
        Q_EMIT writeFileFailed(
            QCoreApplication::translate("OrvoSTLExport", "%1 could not be written: %2").arg(m_fileName, reason));
        return;
    }
    m_progress->stageCount = 0;
    Q_EMIT writeFileFinished();
}

// Model b of n is stage b: its facets fill the first half of the stage, its
// supports the second.
void OrvoSTLExport::writeModels(Writer& writer)
{
    const int n = m_models.size();
    m_progress->stageCount = n;
    for (int b = 1; b <= n; ++b) {
        const Model& model = m_models.at(b - 1);
        m_progress->stage = b;
        // The range is this model's share of the whole export: the second of four models gets 0.25
        // to 0.5.
        writePart(writer, model.mesh, float(b - 1) / n, float(b) / n, true);
        const int m = model.supports.size();
        for (int h = 1; h <= m; ++h) {
            writePart(writer, model.supports.at(h - 1), 0.0f, 0.0f, false);
            // Progress moves once per finished support: after the second of four it stands at
            // 0.75.
            m_progress->setStageProgress(0.5f + 0.5f * h / m);
        }
    }
    if (n > 0)
        m_progress->stage = n + 1;
}

void OrvoSTLExport::writePart(Writer& writer, const Part& part, float from, float to, bool reportProgress)
{
    if (!part.vertices || !part.indices)
        return;
    const VertexList& vertices = *part.vertices;
    const IndexList& indices = *part.indices;
    // One or two indices left over at the end form no triangle and are dropped.
    const qsizetype len = indices.size() - indices.size() % 3;
    const qsizetype vertexCount = vertices.size();
    float lastReported = from;
    // Column-major; without a projective row the divide is left out.
    const float* m = part.localToWorld.constData();
    const bool affine = m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
    for (qsizetype k = 0; k < len; k += 3) {
        if (reportProgress) {
            const float value = from + float(k) * (to - from) / float(len);
            // Reports are thinned out by progress over the whole export, while the value sent is
            // that of the current stage. With four models each spans 0.25, so a mesh sends at most
            // about 24 reports, however many triangles it has.
            if (value - lastReported > 0.01f) {
                m_progress->setStageProgress(float(k) * 0.5f / float(len));
                lastReported = value;
            }
        }
        // Tested for every triangle, so a cancel takes effect quickly. Relaxed order is enough
        // because the flag guards no other data.
        if (m_cancel.load(std::memory_order_relaxed))
            throw Canceled;
        const unsigned int ia = indices[k];
        const unsigned int ib = indices[k + 1];
        const unsigned int ic = indices[k + 2];
        // A broken index would read outside the mesh; it counts as a point at the origin.
        const auto corner = [&](unsigned int i) {
            const QVector3D p = i < vertexCount ? vertices[i] : QVector3D();
            if (!affine)
                return part.localToWorld.map(p);
            return QVector3D(m[0] * p.x() + m[4] * p.y() + m[8] * p.z() + m[12],
                             m[1] * p.x() + m[5] * p.y() + m[9] * p.z() + m[13],
                             m[2] * p.x() + m[6] * p.y() + m[10] * p.z() + m[14]);
        };
        // A triangle with a broken corner is still passed on, which keeps the number of facets
        // equal to the header's count.
        const QVector3D a = corner(ia);
        const QVector3D b = corner(ib);
        const QVector3D c = corner(ic);
        // Swapping two corners turns the winding round, and with it the normal that facet()
        // derives from their order.
        if (part.reversed)
            writer.facet(a, c, b);
        else
            writer.facet(a, b, c);
    }
}
