/*
 * Turns a model instance into support points by drawing its underside into an offscreen image
 * whose pixels name faces. Applying the collector to an instance first traverses it to fetch the
 * mesh, then gathers the downward faces in world space and runs passes of drawing, scanning and
 * thinning. A scan turns sampled pixels back into points on their faces, and thinning appends the
 * survivors to the result. Passes share one face list, where faces already seen are marked dead. A
 * cancel travels as a thrown status and is caught inside the run.
 */
#include "supports/OrvoCollectFacePoint.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProjectorGeometry.h"
#include "supports/OrvoPointGrid.h"
#include "supports/OrvoProbeScope.h"
#include "supports/OrvoRendSupportFilterFaceVisitor.h"
#include "supports/OrvoSupportParam.h"
#include "supports/detail/OrvoProbeImage.h"
#include "supports/detail/OrvoProbeMesh.h"
#include "supports/detail/OrvoProbeState.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kGridMillimetres = 0.2f;
// The eye sits 15 below the model's lowest point and the near plane 14 in front of the eye, which
// leaves a gap of 1 under the model. The far plane then cuts at 485 above that lowest point.
constexpr float kEyeBelow = 15.0f;
constexpr float kNearPlane = 14.0f;
constexpr float kFarPlane = 500.0f;
constexpr float kLineTop = 500.0f;
constexpr int kCancelPoll = 4096;
// Tiles stay this small even where the context allows more: a tile's
// framebuffer and read-back are held at once.
constexpr int kDefaultTileSide = 4096;

// Shared by all collectors of the process. Zero or less selects kDefaultTileSide, and the
// context's own maximum caps either choice.
std::atomic<int> tileLimit{0};

bool finitePoint(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// The grid pixels along one side: every 1.8 pixels from a margin that
// centres them.
std::vector<int> gridLine(int size, float step)
{
    std::vector<int> line;
    int start = int((float(size) - std::floor(float(size) / step) * step) * 0.5f);
    if (start == 0)
        start = 1;
    // The running position stays unrounded so that rounding errors do not add up: size 100 with
    // step 1.8 gives 1, 3, 5, 6, 8 and so on.
    float position = float(start);
    for (int at = start; at < size; at = int(std::floor(position + 0.5f))) {
        line.push_back(at);
        position += step;
    }
    return line;
}

}  // namespace

OrvoCollectFacePoint::OrvoCollectFacePoint()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

OrvoCollectFacePoint::~OrvoCollectFacePoint() = default;

// Values set here hold for all later runs of this object; without them each run reads the current
// support parameters afresh.
void OrvoCollectFacePoint::setParameters(float spacing, float overhangCosine, bool internalSupport)
{
    m_spacing = spacing;
    m_overhangCosine = overhangCosine;
    m_internalSupport = internalSupport;
    m_parametersSet = true;
}

void OrvoCollectFacePoint::setTileLimit(int side)
{
    tileLimit.store(side);
}

void OrvoCollectFacePoint::pollCancel() const
{
    if (cancelled())
        throw Cancelled;
}

// Reached through the traversal of an instance. It just remembers the mesh, because the work needs
// the instance's matrix; with several meshes the last one visited counts.
void OrvoCollectFacePoint::apply(OrvoModelData& mesh)
{
    m_mesh = &mesh;
}

void OrvoCollectFacePoint::apply(OrvoModelInstance& instance)
{
    const OrvoFacePointList previous = std::move(m_facePoints);
    m_facePoints.clear();
    m_failure.clear();
    m_passes = 0;
    m_tiles = 0;
    m_imageSize = QSize();
    if (!m_parametersSet) {
        const OrvoSupportParam* param = OrvoSupportParam::instance();
        m_spacing = param->spacing();
        m_overhangCosine = param->overhangCosine;
        m_internalSupport = param->internalSupport();
    }
    // Cleared first, so that an instance without a mesh does not run on the mesh of the run
    // before.
    m_mesh = nullptr;
    traverse(instance);
    if (!m_mesh)
        return;
    m_instanceMatrix = QMatrix4x4();
    instance.computeLocalToWorldMatrix(m_instanceMatrix);
    m_vertices = m_mesh->vertexArrayShared();
    // A cancel in here leaves a half-filled list; clearing it makes the check below end the run
    // without points.
    try {
        collectDownwardFaces(m_instanceMatrix);
    } catch (WorkStatus) {
        m_downward.clear();
    }
    if (m_downward.empty() || !QOpenGLContext::currentContext())
        return;

    OrvoProbeScope scope;
    if (!scope.isReady()) {
        m_failure = scope.failure();
        return;
    }
    const Camera camera = makeCamera(instance);
    const bool mirrored = OrvoModelInstance::reversesWinding(instance.getMirrorFlags());
    std::unique_ptr<detail::OrvoProbeMesh> render;
    std::size_t remaining = m_downward.size();
    // A cancel during the passes keeps the points of the passes already thinned and sets no
    // failure text.
    try {
        render = buildRenderMesh(m_instanceMatrix);
        while (remaining > 0) {
            pollCancel();
            Pass pass;
            ++m_passes;
            if (!renderAndScan(scope, *render, camera, mirrored, pass)) {
                m_failure = scope.failure();
                break;
            }
            thin(pass);
            if (!m_internalSupport || pass.hitFaces.isEmpty())
                break;
            // A further pass needs at least one face newly marked dead, so the loop ends. If the
            // first pass sees faces 3 and 7, the second draws the mesh without them and can see
            // what they hid.
            const std::size_t before = remaining;
            for (int face : std::as_const(pass.hitFaces)) {
                DownwardFace& d = m_downward[std::size_t(m_slotOfFace[std::size_t(face)])];
                if (d.alive) {
                    d.alive = false;
                    --remaining;
                }
            }
            if (remaining == before)
                break;
            render = buildRenderMesh(m_instanceMatrix);
        }
    } catch (WorkStatus) {
    }
    // Every GL object of the run goes here, in the context of the run.
    render.reset();
    // Also reached after a cancel or a failed framebuffer, so the context gets the same state
    // however the passes ended.
    QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glClearColor(0.917f, 0.917f, 0.917f, 1.0f);
}

void OrvoCollectFacePoint::collectDownwardFaces(const QMatrix4x4& model)
{
    m_downward.clear();
    m_slotOfFace.clear();
    // Normals are directions: with the translation column left in, the instance's position would
    // be added to them.
    QMatrix4x4 normalMatrix = model;
    normalMatrix.setColumn(3, QVector4D(0.0f, 0.0f, 0.0f, 1.0f));
    const QSharedPointer<OrvoModelData::NormalList> normals = m_mesh->normalArrayShared();
    int skipped = 0;
    const std::vector<detail::OrvoProbeMesh::Triangle> triangles =
        detail::OrvoProbeMesh::meshTriangles(*m_mesh, &skipped, [this] { pollCancel(); });
    if (skipped)
        qCWarning(lcSupports) << "Face points: skipped" << skipped << "faces with bad indices or corners";
    if (!normals || !m_vertices)
        return;
    // Read through a const list: the mesh's list may be shared, and a
    // non-const read would copy it on this thread.
    const OrvoModelData::NormalList& normalList = *normals;
    // Room for every face at once: growing by copies would copy this much
    // memory in one unpolled stretch. The faces come in rising order.
    m_downward.reserve(triangles.size());
    // The last triangle has the highest face number, so it sizes the table: faces 0, 2 and 5 need
    // six entries. The value -1 marks a face that is not in m_downward.
    if (!triangles.empty())
        m_slotOfFace.assign(std::size_t(triangles.back().face) + 1, -1);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (i % kCancelPoll == 0 && cancelled())
            throw Cancelled;
        const detail::OrvoProbeMesh::Triangle& t = triangles[i];
        // Normals are stored per corner, and the first corner's speaks for the whole face: face 4
        // reads entry 12.
        const qsizetype corner = 3 * qsizetype(t.face);
        if (normalList.size() < corner + 1)
            continue;
        const QVector3D normal = normalMatrix.map(normalList[corner]).normalized();
        // Written as a negation so that a NaN height component is dropped as well.
        if (!(normal.z() < 0.0f) || !finitePoint(normal))
            continue;
        DownwardFace d{t.face, {}, {t.corner[0], t.corner[1], t.corner[2]}, normal, true};
        for (int k = 0; k < 3; ++k)
            d.world[k] = model.map((*m_vertices)[t.corner[k]]);
        m_slotOfFace[std::size_t(t.face)] = int(m_downward.size());
        m_downward.push_back(d);
    }
}

// Takes the faces still alive and keeps their original numbers, so that codes read in later passes
// still index m_slotOfFace.
std::unique_ptr<detail::OrvoProbeMesh> OrvoCollectFacePoint::buildRenderMesh(const QMatrix4x4& model) const
{
    std::vector<detail::OrvoProbeMesh::Triangle> triangles;
    for (const DownwardFace& d : m_downward) {
        if (d.alive)
            triangles.push_back({d.face, {d.vertex[0], d.vertex[1], d.vertex[2]}});
    }
    return std::make_unique<detail::OrvoProbeMesh>(m_vertices, std::move(triangles), model, false,
                                                   [this] { pollCancel(); });
}

// Looks straight up along z with y as the image's up, so image x runs against world x. A model of
// 20 by 10 mm gives 180 by 90 pixels; with its bottom at z 5 the eye is at -10 and the near plane
// at 4.
OrvoCollectFacePoint::Camera OrvoCollectFacePoint::makeCamera(const OrvoModelInstance& instance) const
{
    const OrvoBoundingBox bounds = instance.getBound();
    const QVector3D centre = bounds.center();
    // At least one pixel each way, so a model of no width still has an image.
    const float minimumExtent = 1.0f / kPixelsPerMillimetre;
    Camera camera;
    camera.extentX = std::max(bounds.xMax() - bounds.xMin(), minimumExtent);
    camera.extentY = std::max(bounds.yMax() - bounds.yMin(), minimumExtent);
    const float extentZ = bounds.zMax() - bounds.zMin();
    camera.zMax = bounds.zMax();
    const int width = std::max(1, int(kPixelsPerMillimetre * camera.extentX + 0.5f));
    const int height = std::max(1, int(kPixelsPerMillimetre * camera.extentY + 0.5f));
    camera.viewport = QRect(0, 0, width, height);
    const QVector3D eye(centre.x(), centre.y(), centre.z() - (0.5f * extentZ + kEyeBelow));
    camera.view.lookAt(eye, centre, QVector3D(0.0f, 1.0f, 0.0f));
    camera.projection.ortho(-camera.extentX / 2, camera.extentX / 2, -camera.extentY / 2, camera.extentY / 2,
                            kNearPlane, kFarPlane);
    return camera;
}

bool OrvoCollectFacePoint::renderAndScan(OrvoProbeScope& scope, detail::OrvoProbeMesh& mesh, const Camera& camera,
                                         bool mirrored, Pass& pass)
{
    const int width = camera.viewport.width();
    const int height = camera.viewport.height();
    m_imageSize = QSize(width, height);
    int side = scope.maxFramebufferSide();
    const int limit = tileLimit.load();
    side = std::min(side, limit > 0 ? limit : kDefaultTileSide);
    // An image that fits gets a framebuffer of its exact size. Otherwise tiles keep the full side
    // and the last may reach past the image: width 5000 with side 4096 has tiles at 0 and 4096.
    // Their projections grow alike, so the pixel scale stays the same.
    const bool single = width <= side && height <= side;
    const int tileWidth = single ? width : side;
    const int tileHeight = single ? height : side;
    QOpenGLFramebufferObject* fbo = scope.framebuffer(tileWidth, tileHeight);
    if (!fbo)
        return false;

    const float step = kPixelsPerMillimetre * kGridMillimetres;
    const std::vector<int> columns = gridLine(width, step);
    const std::vector<int> rows = gridLine(height, step);
    const float pixelX = camera.extentX / float(width);
    const float pixelY = camera.extentY / float(height);
    QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
    OrvoRendSupportFilterFaceVisitor render(scope);
    render.setView(camera.view);
    render.setModelMatrix(m_instanceMatrix);
    // A large mesh takes the renderer long to draw: it goes in batches with
    // a look at the flag between them.
    render.setPoll([this] { pollCancel(); });

    pass.lo = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
    pass.hi = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    std::vector<int> codes;
    std::size_t columnStart = 0;
    for (int tileX = 0; tileX < width; tileX += tileWidth) {
        // The grid columns of this strip, then its codes row by row.
        std::size_t columnEnd = columnStart;
        while (columnEnd < columns.size() && columns[columnEnd] < tileX + tileWidth)
            ++columnEnd;
        const std::size_t stripColumns = columnEnd - columnStart;
        // Codes are held for a whole strip of tiles and scanned column by column afterwards, so
        // the order of the hits does not depend on the tile size.
        codes.assign(stripColumns * rows.size(), -1);
        for (int tileY = 0; tileY < height; tileY += tileHeight) {
            // A Cancel is seen between tiles, before anything is bound, and
            // between the batches of a tile's draw.
            pollCancel();
            ++m_tiles;
            const float left = -camera.extentX / 2 + float(tileX) * pixelX;
            const float bottom = -camera.extentY / 2 + float(tileY) * pixelY;
            QMatrix4x4 projection;
            if (single)
                projection = camera.projection;
            else
                projection.ortho(left, left + float(tileWidth) * pixelX, bottom, bottom + float(tileHeight) * pixelY,
                                 kNearPlane, kFarPlane);
            fbo->bind();
            detail::beginProbeDraw(gl, tileWidth, tileHeight, mirrored, true);
            render.setProjection(projection);
            try {
                render.draw(mesh);
            } catch (...) {
                // Without this release a cancel in the middle of a draw would leave the
                // framebuffer bound.
                fbo->release();
                throw;
            }
            detail::OrvoProbeImage image;
            image.read(tileWidth, tileHeight);
            fbo->release();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // Grid rows count from the top, GL rows from the bottom: at height 5000 row 1 is
                // GL row 4998. In the tile starting at 4096 that is row 902 from below, read as
                // image row 3193.
                const int glRow = height - 1 - rows[r];
                if (glRow < tileY || glRow >= tileY + tileHeight)
                    continue;
                for (std::size_t c = 0; c < stripColumns; ++c) {
                    const detail::OrvoProbeImage::Pixel px =
                        image.pixel(columns[columnStart + c] - tileX, tileHeight - 1 - (glRow - tileY));
                    codes[c * rows.size() + r] = px.isBackground() ? -1 : px.code();
                }
            }
        }
        for (std::size_t c = 0; c < stripColumns; ++c) {
            pollCancel();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const int code = codes[c * rows.size() + r];
                if (code >= 0)
                    scanPixel(columns[columnStart + c], rows[r], code, camera, pass);
            }
        }
        columnStart = columnEnd;
    }
    return true;
}

// Turns one sampled pixel into a point on its face. The pixel is unprojected with the camera of
// the whole image, not the tile's, and gives x and y; the height comes from a vertical ray against
// the face's world corners.
void OrvoCollectFacePoint::scanPixel(int x, int y, int code, const Camera& camera, Pass& pass) const
{
    if (code >= int(m_slotOfFace.size()) || m_slotOfFace[std::size_t(code)] < 0)
        return;
    const DownwardFace& face = m_downward[std::size_t(m_slotOfFace[std::size_t(code)])];
    if (!face.alive)
        return;
    const int height = camera.viewport.height();
    const QVector3D q = QVector3D(float(x), float(height - y), 0.0f).unproject(camera.view, camera.projection,
                                                                               camera.viewport);
    QVector3D hit;
    if (!rayTriangleIntersection(face.world[0], face.world[1], face.world[2], QVector3D(q.x(), q.y(), 0.0f),
                                 QVector3D(q.x(), q.y(), kLineTop), hit, true) ||
        hit.z() > camera.zMax)
        return;
    // The quotient is the cosine of the angle between the normal and straight down: 1 for a level
    // underside, near 0 for a wall. At a limit of 0.7 a normal 30 degrees off passes with 0.87,
    // and one 60 degrees off fails with 0.5.
    if (-face.normal.z() / face.normal.length() >= m_overhangCosine) {
        auto point = spOrvoFacePoint::create();
        point->position = hit;
        point->normal = face.normal;
        // Points and hits grow together, because thin() uses one index for both.
        pass.points.append(point);
        pass.hits.push_back(hit);
        pass.lo = QVector3D(std::min(pass.lo.x(), hit.x()), std::min(pass.lo.y(), hit.y()), 0.0f);
        pass.hi = QVector3D(std::max(pass.hi.x(), hit.x()), std::max(pass.hi.y(), hit.y()), 0.0f);
    }
    // Faces that fail the angle test count as seen too; otherwise they would stay in the next pass
    // and go on hiding what lies above them.
    pass.hitFaces.insert(code);
}

// Keeps from each filled cell the hit nearest to the cell's centre; on equal distances the earlier
// hit stays. Distances of 0.4, 0.2 and 0.2 pick the second. Passes are thinned apart, so points of
// an earlier pass do not displace later ones.
void OrvoCollectFacePoint::thin(const Pass& pass)
{
    if (pass.hits.empty())
        return;
    OrvoPointGrid grid(m_spacing, QVector3D(pass.hi.x(), pass.hi.y(), -FLT_MAX),
                       QVector3D(pass.lo.x(), pass.lo.y(), FLT_MAX), pass.hits);
    const QList<QList<int>> cells = grid.cluster();
    const std::vector<QVector3D>& centres = grid.cellCentres();
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const QList<int>& members = cells[c];
        if (members.isEmpty())
            continue;
        int nearest = members.front();
        float best = FLT_MAX;
        for (int j : members) {
            const float d = (pass.hits[std::size_t(j)] - centres[std::size_t(c)]).length();
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        m_facePoints.append(pass.points[nearest]);
    }
}
