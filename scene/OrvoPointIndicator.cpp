/*
 * Supplies and draws a small marker mesh. The constructor fills the vertex list from a binary STL
 * file or, when reading that file fails at some step, from a shape built in code. The first draw
 * that finds the marker visible copies the list into a vertex buffer, and later draws reuse that
 * buffer. Drawing needs a current GL context.
 */
#include "scene/OrvoPointIndicator.h"

#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtEndian>

#include <cstring>

namespace {

// Binary STL: an 80-byte header, a 4-byte triangle count, then 50 bytes per triangle, made of
// twelve floats and a 2-byte attribute.
constexpr qint64 kHeaderBytes = 84;
constexpr qint64 kRecordBytes = 50;
constexpr qint64 kCountOffset = 80;

void appendTriangle(QList<QVector3D>& out, const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    out << a << b << c;
}

// Two triangles of the quad a, b, c, d.
void appendQuad(QList<QVector3D>& out, const QVector3D& a, const QVector3D& b, const QVector3D& c,
                const QVector3D& d)
{
    // Both triangles follow the order a, b, c, d, so the two halves of the quad face the same way.
    appendTriangle(out, a, b, c);
    appendTriangle(out, c, d, a);
}

float readFloat(const char* bytes)
{
    // The bytes are put in host order as an integer and then copied into the float, which works
    // for an unaligned address and breaks no aliasing rule.
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

OrvoPointIndicator::OrvoPointIndicator(const QString& meshPath)
    : m_vertices(loadMarkerMesh(meshPath))
{
}

OrvoPointIndicator::~OrvoPointIndicator() = default;

QList<QVector3D> OrvoPointIndicator::loadMarkerMesh(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcScene) << "open File is error!";
        return builtInShape();
    }
    char countBytes[4];
    if (!file.seek(kCountOffset) || file.read(countBytes, 4) != 4) {
        qCDebug(lcScene) << "ModelLoader: error reading binary header triangle count";
        return builtInShape();
    }
    const quint32 count = qFromLittleEndian<quint32>(countBytes);
    qCDebug(lcScene) << "ModelLoader: binary header triangle count: " << count;
    // 64-bit: a huge count must not wrap round to a small size.
    if (file.size() < kRecordBytes * qint64(count) + kHeaderBytes) {
        qCDebug(lcScene) << "support attachment not legal!";
        return builtInShape();
    }
    qCDebug(lcScene) << "support attachment file is legal!";
    // The file position is already 84, just after the count. A count of 0 passes the checks and
    // gives an empty list, for which draw does nothing.
    const QByteArray records = file.read(kRecordBytes * qint64(count));
    if (records.size() != kRecordBytes * qint64(count))
        return builtInShape();
    QList<QVector3D> vertices;
    vertices.reserve(qsizetype(count) * 3);
    for (quint32 t = 0; t < count; ++t) {
        const char* record = records.constData() + kRecordBytes * qint64(t) + 12;  // past the normal
        for (int corner = 0; corner < 3; ++corner) {
            // Corner 2 of triangle 1 starts at byte 50 + 12 + 24 = 86 of the records.
            const char* p = record + 12 * corner;
            vertices.append(QVector3D(readFloat(p), readFloat(p + 4), readFloat(p + 8)) * kMarkerScale);
        }
    }
    return vertices;
}

QList<QVector3D> OrvoPointIndicator::builtInShape()
{
    // A post 0.2 wide from z = 0 to 0.7 carries a pyramid 0.4 wide with its tip at z = 1: 16
    // triangles, 48 vertices, used without kMarkerScale.
    QList<QVector3D> out;
    const float p = 0.1f;
    const float top = 0.7f;
    const QVector3D b0(-p, -p, 0), b1(p, -p, 0), b2(p, p, 0), b3(-p, p, 0);
    const QVector3D t0(-p, -p, top), t1(p, -p, top), t2(p, p, top), t3(-p, p, top);
    appendQuad(out, b0, b3, b2, b1);  // bottom, facing down
    appendQuad(out, b0, b1, t1, t0);
    appendQuad(out, b1, b2, t2, t1);
    appendQuad(out, b2, b3, t3, t2);
    appendQuad(out, b3, b0, t0, t3);
    appendQuad(out, t0, t1, t2, t3);  // top of the post
    const float h = 0.2f;
    const QVector3D h0(-h, -h, top), h1(h, -h, top), h2(h, h, top), h3(-h, h, top), apex(0, 0, 1);
    appendTriangle(out, h0, h1, apex);
    appendTriangle(out, h1, h2, apex);
    appendTriangle(out, h2, h3, apex);
    appendTriangle(out, h3, h0, apex);
    return out;
}

void OrvoPointIndicator::draw(const OrvoRenderInfo& info)
{
    if (!m_visible || m_vertices.isEmpty())
        return;
    if (m_uploadNeeded) {
        if (!m_vertexBuffer.allocate(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D))))
            return;
        // Cleared only after a successful allocation, so a failed one is tried again at the next
        // draw.
        m_uploadNeeded = false;
    }
    // The scope has a name so that it lives until after glDrawArrays; an unnamed temporary would
    // be destroyed before the call.
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_vertices.size()));
}
