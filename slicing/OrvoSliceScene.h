#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QMatrix4x4>
#include <QMetaType>
#include <QSharedPointer>
#include <QVector3D>

#include <vector>

class OrvoModelInstanceManager;

// One mesh as the slicer takes it: its vertices in its own frame (a copy
// that later edits of the mesh do not reach), where it stands in the world,
// and its half-edge topology.
struct OrvoSliceScenePart
{
    QList<QVector3D> vertices;
    QMatrix4x4 localToWorld;
    QSharedPointer<const std::vector<OrvoEdgeRecord>> topology;
    // The triangles' winding is mirrored in the world (odd mirror count).
    bool reversed = false;
};

// The scene as a slicing run needs it, taken on the GUI thread when the run
// is asked for. The worker slices this copy and never reads the live scene,
// which the user may go on editing while it runs. Taking it costs one list
// copy-on-write reference per mesh.
class OrvoSliceScene
{
public:
    // The visible models of the manager's scene; GUI thread.
    static OrvoSliceScene take(const OrvoModelInstanceManager& manager);

    QList<OrvoSliceScenePart> models;
    QList<OrvoSliceScenePart> supports;
    OrvoBoundingBox bound;
    bool hasModels = false;
    // Some model is not closed: the layer filter is more careful.
    bool defective = false;
    // Some support part has no mesh: the run refuses to slice.
    bool supportFailed = false;

    static void registerMetaType();
};

Q_DECLARE_METATYPE(OrvoSliceScene)
