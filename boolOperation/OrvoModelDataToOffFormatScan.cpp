// The worker's scan-model repair: a scan cut at a reference plane and closed
// onto a flat base, as a new model that replaces the scan.
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoScanSoup.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/detail/OrvoSlabSelfIntersection.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <CGAL/Aff_transformation_3.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/repair.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <QLoggingCategory>
#include <QMatrix3x3>
#include <QQuaternion>

#include <cmath>
#include <exception>
#include <iterator>
#include <vector>

Q_LOGGING_CATEGORY(lcScanRepair, "kestova.boolOperation.scan", QtInfoMsg)

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

bool scanRepairIsZero(const QVector3D& v)
{
    return v.x() == 0.0f && v.y() == 0.0f && v.z() == 0.0f;
}

bool scanRepairIsFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// a x + b y + c z + d: the clip keeps the negative side, opposite the normal.
OrvoCgalKernel::Plane_3 scanRepairPlane(float z, const QVector3D& norm, const QVector3D& point)
{
    if (scanRepairIsZero(point))
        return OrvoCgalKernel::Plane_3(0.0, 0.0, -1.0, double(z));
    const double a = norm.x(), b = norm.y(), c = norm.z();
    return OrvoCgalKernel::Plane_3(a, b, c, -(a * point.x() + b * point.y() + c * point.z()));
}

// The rotation that turns norm onto (0, 0, -1) about the world origin.
QMatrix3x3 scanRepairLevelling(const QVector3D& norm)
{
    return QQuaternion::rotationTo(QVector3D(0, 0, -1), norm).toRotationMatrix().transposed();
}

QVector3D scanRepairMap(const QMatrix3x3& r, const QVector3D& v)
{
    return QVector3D(r(0, 0) * v.x() + r(0, 1) * v.y() + r(0, 2) * v.z(),
                     r(1, 0) * v.x() + r(1, 1) * v.y() + r(1, 2) * v.z(),
                     r(2, 0) * v.x() + r(2, 1) * v.y() + r(2, 2) * v.z());
}

// Every corner of the border at the base's height: the flat bottom ring.
bool scanRepairIsFlatRing(const OrvoCgalMesh& mesh, OrvoCgalMesh::Halfedge_index border, double flatZ)
{
    for (OrvoCgalMesh::Halfedge_index h : CGAL::halfedges_around_face(border, mesh)) {
        if (std::abs(mesh.point(mesh.target(h)).z() - flatZ) > 1e-4)
            return false;
    }
    return true;
}

// The bottom ring is planar and often far from convex: the constrained
// Delaunay triangulation in its plane closes it in near-linear time, where
// the general search is cubic in its length.
void scanRepairCloseHoles(OrvoCgalMesh& mesh, double flatZ)
{
    std::vector<OrvoCgalMesh::Halfedge_index> borders;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(borders));
    qCDebug(lcScanRepair) << "wwwwwwwwwwwww3" << borders.size();
    for (OrvoCgalMesh::Halfedge_index h : borders) {
        if (!mesh.is_border(h))
            continue;
        std::vector<OrvoCgalMesh::Face_index> faces;
        const bool flat = scanRepairIsFlatRing(mesh, h, flatZ);
        PMP::triangulate_hole(mesh, h, std::back_inserter(faces),
                              CGAL::parameters::use_2d_constrained_delaunay_triangulation(flat));
    }
}

QVector3D scanRepairCentreOf(const OrvoModelData& data)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : *data.vertexArrayShared())
        box.expandBy(v);
    return box.valid() ? box.center() : QVector3D();
}

// The world copy as a soup, cut at the plane and, for a tilted plane,
// levelled; z becomes the cut's height after levelling. A scan the kernel's
// soup repair would change goes through it first.
bool scanRepairCutSoup(const OrvoModelData& world, float& z, const QVector3D& norm, const QVector3D& point,
                       OrvoScanSoup& soup)
{
    if (!soup.assign(world)) {
        OrvoCgalMesh repaired;
        if (!modelDataToPolygonSoupMesh(world, repaired, QMatrix4x4()))
            return false;
        soup.assign(repaired);
    }
    soup.clip(scanRepairPlane(z, norm, point));
    if (!scanRepairIsZero(point)) {
        const QMatrix3x3 r = scanRepairLevelling(norm);
        soup.transform(CGAL::Aff_transformation_3<OrvoCgalKernel>(r(0, 0), r(0, 1), r(0, 2), r(1, 0), r(1, 1), r(1, 2),
                                                                   r(2, 0), r(2, 1), r(2, 2)));
        z = scanRepairMap(r, point).z();
    }
    return true;
}

// The cut scan as model data and mesh: straight from the soup when the
// kernel's soup repair and orientation would change nothing, else through
// them. True for the straight way.
bool scanRepairMeshOf(OrvoScanSoup& soup, OrvoModelData& data, OrvoCgalMesh& mesh)
{
    const bool straight = soup.toModelDataAndMesh(data, mesh);
    if (!straight) {
        std::vector<OrvoCgalPoint> points = soup.points();
        OrvoScanSoup::Polygons polygons = soup.polygons();
        soupToScanMesh(points, polygons, mesh, data);
    }
    qCDebug(lcScanRepair) << "mesh:" << mesh.number_of_faces() << (straight ? "built" : "rebuilt");
    return straight;
}

// The based scan as the closed mesh's start: the base added to the cut
// scan's mesh when it brings nothing the soup repair would change, else the
// whole model data rebuilt.
bool scanRepairClosingMesh(OrvoScanSoup& soup, bool straight, const OrvoModelData& data, int firstVertex,
                           int firstTriangle, OrvoCgalMesh& mesh)
{
    if (straight && soup.appendToMesh(data, firstVertex, firstTriangle, mesh))
        return true;
    qCDebug(lcScanRepair) << "closing mesh rebuilt";
    if (!modelDataToSurfaceMesh(data, mesh))
        return false;
    PMP::duplicate_non_manifold_vertices(mesh);
    return true;
}

}  // namespace

bool OrvoModelDataToOffFormat::buildScanBase(OrvoModelInstance& instance, float z, float basehight,
                                             const QVector3D& norm, const QVector3D& point, bool judge,
                                             QSharedPointer<OrvoModelData>& result, bool& valid,
                                             QVector3D& scanCentre, const std::function<void(int)>& report)
{
    const bool levelled = !scanRepairIsZero(point);
    if (!std::isfinite(z) || !std::isfinite(basehight) || !scanRepairIsFinite(point) || !scanRepairIsFinite(norm)
        || (levelled && norm.isNull()))
        return false;
    OrvoModelData world;
    if (!OrvoMeshInput::worldCopy(instance, world) || OrvoMeshInput::isEmpty(world))
        return false;
    scanCentre = scanRepairCentreOf(world);
    OrvoScanSoup soup;
    try {
        if (!scanRepairCutSoup(world, z, norm, point, soup))
            return false;
    } catch (const std::exception& error) {
        qCWarning(lcScanRepair) << "scan cut refused:" << error.what();
        return false;
    }
    qCDebug(lcScanRepair) << "wwwwwwwwwwww1";
    report(2);
    if (soup.triangles().empty())
        return false;
    auto based = QSharedPointer<OrvoModelData>::create();
    qCDebug(lcScanRepair) << "wwwwwwwwwwwww" << basehight << z << soup.points().size();
    OrvoCgalMesh mesh;
    const bool straight = scanRepairMeshOf(soup, *based, mesh);
    const int firstVertex = int(based->vertexArrayShared()->size());
    const int firstTriangle = int(based->indexArrayShared()->size() / 3);
    QVector3D position = instance.getPosition();
    constexpr int kBaseDrop = 1;
    if (!closeLongestBorderToBase(this, mesh, *based, z, basehight, false, &position, kBaseDrop, 1))
        return false;
    qCDebug(lcScanRepair) << "wwwwwwwwwwwww2";
    try {
        if (!scanRepairClosingMesh(soup, straight, *based, firstVertex, firstTriangle, mesh))
            return false;
        report(3);
        scanRepairCloseHoles(mesh, double(z) - kBaseDrop - double(basehight));
        qCDebug(lcScanRepair) << "wwwwwwwwwwwww4";
        report(4);
        // The test takes most of the repair's time: it runs in three slabs at
        // once (more gained nothing on a dental arch).
        valid = judge && !orvoSelfIntersectsBySlabs(mesh, 3);
        qCDebug(lcScanRepair) << "self-intersections:" << !valid;
    } catch (const std::exception& error) {
        qCWarning(lcScanRepair) << "scan base refused:" << error.what();
        return false;
    }
    surfaceMeshToDrawable(mesh, *based);
    qCDebug(lcScanRepair) << "written:" << based->triangleCount();
    result = based;
    return true;
}

void OrvoModelDataToOffFormat::endScanRepairFailed()
{
    Q_EMIT reapairScanDentalModelFinsh(true);
    Q_EMIT cannotReapairScanDentalModel();
}

void OrvoModelDataToOffFormat::removeSupportsOnGuiThread(const QList<OrvoModelInstance*>& instances)
{
    OrvoModelInstanceManager* manager = m_instanceManager;
    if (!manager || instances.isEmpty())
        return;
    QMetaObject::invokeMethod(
        manager, [manager, instances] { manager->removeSupportsOfInstances(instances); }, Qt::AutoConnection);
}

void OrvoModelDataToOffFormat::repairScanModelAndFairHole(OrvoModelInstance* instance, float z, float basehight,
                                                          QVector3D norm, QVector3D point)
{
    beginOperation();
    qCDebug(lcScanRepair) << "wwwwwwwwwwww0" << point << norm;
    if (!instance) {
        // Nothing to repair still ends the run, or the window would wait for it.
        endScanRepairFailed();
        return;
    }
    QSharedPointer<OrvoModelData> result;
    bool valid = false;
    bool built = false;
    QVector3D scanCentre;
    {
        OrvoDefaltProgressHandler progress;
        progress.title = taskTitle(AddingBase);
        progress.stage = 1;
        progress.stageCount = 5;
        progress.showCloseButton(false);
        progress.setStageProgress(1.0f);
        built = buildScanBase(*instance, z, basehight, norm, point, true, result, valid, scanCentre,
                              [&progress](int value) { progress.setStageProgress(float(value)); });
        if (built) {
            // The result stays over the scan, with its base on the tray.
            QVector3D position = scanRepairCentreOf(*result);
            if (!scanRepairIsZero(point)) {
                position.setX(scanCentre.x());
                position.setY(scanCentre.y());
            }
            OrvoModelLoader loader;
            connect(&loader, &OrvoModelLoader::BoolOperateModelFinished, this,
                    &OrvoModelDataToOffFormat::BoolOperateModelFinished, Qt::DirectConnection);
            loader.buildInstancesFromMeshes({result}, valid, position, {nameOf(*instance)}, false,
                                            QQuaternion(1, 0, 0, 0), QVector3D(1, 1, 1));
        }
        progress.setStageProgress(5.0f);
    }
    if (!built) {
        endScanRepairFailed();
        return;
    }
    Q_EMIT sig_DeleteSelectInstances({instance});
    removeSupportsOnGuiThread({instance});
    Q_EMIT reapairScanDentalModelFinsh(true);
}

void OrvoModelDataToOffFormat::repairScanModelListAndFairHole(QList<OrvoModelInstance*> instanceList, float z,
                                                              float basehight, QVector3D norm, QVector3D point)
{
    beginOperation();
    const int n = int(instanceList.size());
    qCDebug(lcScanRepair) << "instanceList size =" << n;
    QList<QSharedPointer<OrvoModelData>> results;
    QStringList names;
    QList<OrvoModelInstance*> replaced;
    bool lastValid = false;
    {
        OrvoDefaltProgressHandler progress;
        progress.title = taskTitle(AddingBase);
        progress.stage = 1;
        progress.stageCount = 3 * n + 2;
        progress.showCloseButton(false);
        progress.setStageProgress(1.0f);
        for (int i = 0; i < n; ++i) {
            OrvoModelInstance* instance = instanceList[i];
            QSharedPointer<OrvoModelData> result;
            bool valid = false;
            QVector3D scanCentre;
            const bool built = instance
                               && buildScanBase(*instance, z, basehight, norm, point, n == 1, result, valid, scanCentre,
                                                [&progress, i](int value) {
                                                    progress.setStageProgress(float(3 * i + value));
                                                });
            if (!built) {
                progress.setStageProgress(float(3 * n + 2));
                endScanRepairFailed();
                return;
            }
            results << result;
            names << nameOf(*instance);
            replaced << instance;
            lastValid = valid;
        }
        qCDebug(lcScanRepair) << "allmodelDatas size = " << results.size() << names;
        OrvoModelLoader loader;
        connect(&loader, &OrvoModelLoader::BoolOperateModelFinished, this,
                &OrvoModelDataToOffFormat::BoolOperateModelFinished, Qt::DirectConnection);
        if (results.size() > 1) {
            loader.buildInstancesFromList(results, names, false);
        } else if (results.size() == 1) {
            // Judged like the single scan's result: by its own closedness and
            // the self-intersection test, and no label.
            QVector3D position = scanRepairCentreOf(*results.first());
            loader.buildInstancesFromMeshes(results, lastValid, position, names, false, QQuaternion(1, 0, 0, 0),
                                            QVector3D(1, 1, 1));
        }
        progress.setStageProgress(float(3 * n + 2));
    }
    Q_EMIT sig_DeleteSelectInstances(replaced);
    removeSupportsOnGuiThread(replaced);
    Q_EMIT reapairScanDentalModelFinsh(true);
}
