/*
 * Builds and draws a triangle marker. The constructor tries a binary STL file and, when that file
 * cannot be opened, is too short or names no triangles, fills the same vertex list with an arrow
 * made in code. Either way the list is complete before the first draw, which hands it on with the
 * vertex buffer and the upload flag.
 */
#include "supportedit/OrvoHemispheroidIndicator.h"

#include "scene/detail/OrvoTriangleListDraw.h"
#include "supportedit/detail/OrvoSupportEditLog.h"

#include <QFile>
#include <QtEndian>

#include <cstdint>

namespace {

constexpr qint64 kStlHeader = 80;
constexpr qint64 kStlCountEnd = 84;
constexpr qint64 kStlTriangle = 50;
constexpr qint64 kStlNormal = 12;

// The arrow's square column and pyramid.
constexpr float kArrowColumn = 0.1f;
constexpr float kArrowNeck = 0.7f;
constexpr float kArrowBase = 0.2f;
constexpr float kArrowTip = 1.0f;

// Splits a quad along its a-c diagonal into two triangles with the winding of a, b, c, d. Corners
// given counter-clockwise from outside therefore face outwards.
void indicatorQuad(QList<QVector3D>& out, const QVector3D& a, const QVector3D& b, const QVector3D& c,
                   const QVector3D& d)
{
    out << a << b << c << a << c << d;
}

}  // namespace

const QString OrvoHemispheroidIndicator::kMeshResource = QStringLiteral(":/Resources/SUPPORT_EDIT_HEMISPHEROID.stl");

OrvoHemispheroidIndicator::OrvoHemispheroidIndicator()
    : OrvoHemispheroidIndicator(kMeshResource)
{
}

OrvoHemispheroidIndicator::OrvoHemispheroidIndicator(const QString& meshFile)
{
    if (!loadMesh(meshFile))
        appendArrow();
}

OrvoHemispheroidIndicator::~OrvoHemispheroidIndicator() = default;

// Reads exactly the triangles the file's count names, and only when the file
// is long enough to hold them (the size worked out in 64 bits).
bool OrvoHemispheroidIndicator::loadMesh(const QString& file)
{
    QFile stl(file);
    if (!stl.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = stl.readAll();
    if (bytes.size() < kStlCountEnd)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + kStlHeader);
    // A count of 2 needs 84 + 2 * 50 = 184 bytes. Both factors are 64-bit because a count near the
    // 32-bit maximum would overflow a 32-bit product and let a short file pass the check.
    const qint64 needed = kStlCountEnd + kStlTriangle * qint64(count);
    if (count == 0 || qint64(bytes.size()) < needed)
        return false;
    qCDebug(lcSupportEdit) << "support attachment file is legal!";
    m_vertices.reserve(int(count) * 3);
    for (qint64 t = 0; t < qint64(count); ++t) {
        // Skips the 12-byte normal that opens each 50-byte record; the three vertices follow it as
        // 12 bytes each, so vertex 2 starts at byte 36 of the record.
        const char* at = bytes.constData() + kStlCountEnd + t * kStlTriangle + kStlNormal;
        for (int v = 0; v < 3; ++v) {
            const float x = qFromLittleEndian<float>(at + 12 * v);
            const float y = qFromLittleEndian<float>(at + 12 * v + 4);
            const float z = qFromLittleEndian<float>(at + 12 * v + 8);
            m_vertices << QVector3D(x, y, z);
        }
    }
    return true;
}

void OrvoHemispheroidIndicator::appendArrow()
{
    const float w = kArrowColumn;
    const QVector3D b0(-w, -w, 0), b1(w, -w, 0), b2(w, w, 0), b3(-w, w, 0);
    const QVector3D t0(-w, -w, kArrowNeck), t1(w, -w, kArrowNeck), t2(w, w, kArrowNeck), t3(-w, w, kArrowNeck);
    // Corners run counter-clockwise seen from outside, so this lower face looks along -Z, the four
    // sides look outwards and the top looks along +Z.
    indicatorQuad(m_vertices, b0, b3, b2, b1);
    indicatorQuad(m_vertices, b0, b1, t1, t0);
    indicatorQuad(m_vertices, b1, b2, t2, t1);
    indicatorQuad(m_vertices, b2, b3, t3, t2);
    indicatorQuad(m_vertices, b3, b0, t0, t3);
    indicatorQuad(m_vertices, t0, t1, t2, t3);
    const float p = kArrowBase;
    const QVector3D p0(-p, -p, kArrowNeck), p1(p, -p, kArrowNeck), p2(p, p, kArrowNeck), p3(-p, p, kArrowNeck);
    const QVector3D tip(0, 0, kArrowTip);
    m_vertices << p0 << p1 << tip << p1 << p2 << tip << p2 << p3 << tip << p3 << p0 << tip;
}

void OrvoHemispheroidIndicator::draw(const OrvoRenderInfo& info)
{
    if (m_visible)
        detail::drawTriangleList(info, m_vertexBuffer, m_vertices, m_needsUpload);
}
