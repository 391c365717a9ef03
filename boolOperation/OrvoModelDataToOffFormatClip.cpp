// The worker's plane cuts by CGAL's clipping.
#include "boolOperation/OrvoModelDataToOffFormat.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoPlaneClip.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QLoggingCategory>

#include <cmath>
#include <exception>
#include <future>

Q_LOGGING_CATEGORY(lcPlaneCut, "kestova.boolOperation.cut", QtInfoMsg)

namespace {

enum CutSide { OppositeNormal = 1, AlongNormal = 2, BothSides = 3 };

bool keepsOpposite(int side)
{
    return side == OppositeNormal || side == BothSides;
}

bool keepsAlong(int side)
{
    return side == AlongNormal || side == BothSides;
}

bool usablePlane(const QVector3D& normal, const QVector3D& point)
{
    const bool finite = std::isfinite(normal.x()) && std::isfinite(normal.y()) && std::isfinite(normal.z())
                        && std::isfinite(point.x()) && std::isfinite(point.y()) && std::isfinite(point.z());
    return finite && !normal.isNull();
}

// Keeps the side opposite the normal: n . (x - p) <= 0.
OrvoCgalKernel::Plane_3 cutPlane(const QVector3D& n, const QVector3D& p)
{
    const double a = n.x(), b = n.y(), c = n.z();
    return OrvoCgalKernel::Plane_3(a, b, c, -(a * p.x() + b * p.y() + c * p.z()));
}

// A clip that says it failed has no trustworthy part: like a throw.
void clipOrThrow(OrvoCgalMesh& mesh, const QVector3D& normal, const QVector3D& point, bool volume)
{
    // A self-intersecting mesh is refused by an exception rather than cut
    // into an undefined result.
    if (!orvoClipByPlane(mesh, cutPlane(normal, point), volume, true))
        throw std::runtime_error("the plane clip failed");
}

QSharedPointer<OrvoModelData> partOf(const OrvoCgalMesh& mesh)
{
    auto part = QSharedPointer<OrvoModelData>::create();
    surfaceMeshToDrawable(mesh, *part);
    return part;
}

// Both sides of one mesh, clipped at once on two threads when both are
// asked for; the mesh is built once and copied for the second side.
OrvoModelDataList clipSides(OrvoCgalMesh mesh, const QVector3D& normal, const QVector3D& point, int side,
                            bool retryOpen)
{
    OrvoModelDataList parts;
    if (!keepsOpposite(side) && !keepsAlong(side))
        return parts;
    std::future<QSharedPointer<OrvoModelData>> along;
    if (keepsAlong(side)) {
        const QVector3D flipped = -normal;
        along = std::async(std::launch::async, [mesh, flipped, point, retryOpen]() mutable {
            // Only a cut that may fall back to an open clip keeps the mesh
            // for it: a copy of a million-triangle mesh is some 70 MiB.
            OrvoCgalMesh copy;
            if (retryOpen)
                copy = mesh;
            try {
                clipOrThrow(mesh, flipped, point, true);
            } catch (const std::runtime_error&) {
                if (!retryOpen)
                    throw;
                mesh = std::move(copy);
                clipOrThrow(mesh, flipped, point, false);
            }
            return partOf(mesh);
        });
    }
    QSharedPointer<OrvoModelData> opposite;
    std::exception_ptr failure;
    if (keepsOpposite(side)) {
        try {
            clipOrThrow(mesh, normal, point, true);
            opposite = partOf(mesh);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    QSharedPointer<OrvoModelData> alongPart = along.valid() ? along.get() : nullptr;
    if (failure)
        std::rethrow_exception(failure);
    if (opposite)
        parts << opposite;
    if (alongPart)
        parts << alongPart;
    return parts;
}

}  // namespace

OrvoModelDataList OrvoModelDataToOffFormat::QieFen(QVector3D& normal, QVector3D& point, OrvoModelData& modelData,
                                                   int side, bool /*needtopo*/)
{
    beginOperation();
    OrvoCgalMesh mesh;
    if (!usablePlane(normal, point) || !modelDataToSurfaceMesh(modelData, mesh))
        return {};
    try {
        return clipSides(std::move(mesh), normal, point, side, false);
    } catch (const std::exception& error) {
        qCWarning(lcPlaneCut) << "cut refused:" << error.what();
        return {};
    }
}

OrvoModelDataList OrvoModelDataToOffFormat::QieFen1(QVector3D& normal, QVector3D& point, OrvoModelInstance* instance,
                                                    int side)
{
    beginOperation();
    OrvoModelData world;
    if (!instance || !usablePlane(normal, point) || !OrvoMeshInput::worldCopy(*instance, world))
        return {};
    // The world copy keeps a mirrored model's faces outward.
    OrvoCgalMesh mesh;
    if (!modelDataToPolygonSoupMesh(world, mesh, QMatrix4x4()))
        return {};
    try {
        return clipSides(std::move(mesh), normal, point, side, true);
    } catch (const std::exception& error) {
        qCDebug(lcPlaneCut) << "errrrrrrrrrrrrrrrrrrrr" << error.what();
        return {};
    }
}
