#pragma once

#include "scene/OrvoNodeVistor.h"
#include "supports/OrvoCancelFlag.h"
#include "supports/OrvoFacePoint.h"

#include <QMatrix4x4>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVector3D>

#include <atomic>
#include <memory>
#include <vector>

class OrvoModelInstance;
class OrvoProbeScope;

namespace detail {
class OrvoProbeMesh;
}

// Finds where the underside of a model needs support: draws the model's
// downward faces in face codes from below into an image of 9 pixels per mm,
// samples it every 0.2 mm, keeps the samples on faces steep enough to need
// support and thins them to one point per spacing cell. With internal
// supports on, the faces seen are taken away and the rest drawn again, so
// that hidden downward faces are found too. Needs a current context.
class OrvoCollectFacePoint : public OrvoNodeVistor, public QObject
{
public:
    enum WorkStatus { Cancelled = 0 };

    static constexpr float kPixelsPerMillimetre = 9.0f;

    OrvoCollectFacePoint();
    ~OrvoCollectFacePoint() override;

    // The run's parameters; the current support parameters unless set.
    void setParameters(float spacing, float overhangCosine, bool internalSupport);

    using OrvoNodeVistor::apply;
    void apply(OrvoModelData& mesh) override;
    void apply(OrvoModelInstance& instance) override;

    OrvoFacePointList facePoints() const { return m_facePoints; }
    void setCancel(bool cancel) { m_cancel->store(cancel ? 1 : 0, std::memory_order_relaxed); }
    // Polls this flag from now on (a job's, shared with its strategy).
    void setCancelFlag(const OrvoCancelFlag& flag) { m_cancel = flag ? flag : makeCancelFlag(); }

    // The probe program or a framebuffer could not be made.
    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    // Figures of the last run.
    QSize imageSize() const { return m_imageSize; }
    int passes() const { return m_passes; }
    int tiles() const { return m_tiles; }

    // Largest tile side; 0 leaves it to the context. For tests of tiling.
    static void setTileLimit(int side);

private:
    struct DownwardFace
    {
        int face;
        QVector3D world[3];
        int vertex[3];
        QVector3D normal;
        bool alive;
    };
    struct Camera
    {
        QMatrix4x4 view;
        QMatrix4x4 projection;
        QRect viewport;
        float extentX;
        float extentY;
        float zMax;
    };
    struct Pass
    {
        OrvoFacePointList points;
        std::vector<QVector3D> hits;
        QVector3D lo;
        QVector3D hi;
        QSet<int> hitFaces;
    };

    bool cancelled() const { return m_cancel->load(std::memory_order_relaxed) != 0; }
    // Throws Cancelled once the flag is set; the long loops of a run call it.
    void pollCancel() const;
    void collectDownwardFaces(const QMatrix4x4& model);
    std::unique_ptr<detail::OrvoProbeMesh> buildRenderMesh(const QMatrix4x4& model) const;
    Camera makeCamera(const OrvoModelInstance& instance) const;
    // Draws the remaining faces tile by tile and scans the image in column
    // order; false when a framebuffer could not be made.
    bool renderAndScan(OrvoProbeScope& scope, detail::OrvoProbeMesh& mesh, const Camera& camera, bool mirrored,
                       Pass& pass);
    void scanPixel(int x, int y, int code, const Camera& camera, Pass& pass) const;
    void thin(const Pass& pass);

    QSharedPointer<const QList<QVector3D>> m_vertices;
    OrvoModelData* m_mesh = nullptr;
    std::vector<DownwardFace> m_downward;
    std::vector<int> m_slotOfFace;
    OrvoFacePointList m_facePoints;
    QMatrix4x4 m_instanceMatrix;
    OrvoCancelFlag m_cancel = makeCancelFlag();
    float m_spacing = 0.0f;
    float m_overhangCosine = 0.0f;
    bool m_internalSupport = false;
    bool m_parametersSet = false;
    QString m_failure;
    QSize m_imageSize;
    int m_passes = 0;
    int m_tiles = 0;
};
