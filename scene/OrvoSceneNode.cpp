/*
 * Turns the scene-wide settings into state sets and traverses the children inside them. A render
 * visitor gets the clip range first, then the marker band pass if the band shows, then the normal
 * pass over the same children. A picking visitor gets just the two clip planes, as uniforms, and
 * other visitors get a plain group traversal. Tilt, view direction and support transparency are
 * worked out on the way and kept for the getters.
 */
#include "scene/OrvoSceneNode.h"

#include "scene/ClipPlane.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/OrvoUniformTarget.h"
#include "scene/PolygonOffset.h"

#include <QMatrix3x3>
#include <QQuaternion>

#include <cmath>
#include <limits>

namespace {

spOrvoUniform vec4Uniform(const char* name, const QVector4D& value)
{
    return spOrvoUniform::create(QString::fromLatin1(name), value);
}

spOrvoUniform vec3Uniform(const char* name, const QVector3D& value)
{
    return spOrvoUniform::create(QString::fromLatin1(name), value);
}

// A plane (0, 0, -1, z) has a length of at least 1, even at height 0, so only a plane near all
// zeros counts as unset.
bool planeIsSet(const QVector4D& plane)
{
    return plane.length() >= std::numeric_limits<float>::epsilon();
}

// Takes the upper 3x3 part, so translation drops out. Normalising matters because a quaternion
// that is not of unit length would also scale the vectors it rotates.
QQuaternion rotationOf(const QMatrix4x4& matrix)
{
    return QQuaternion::fromRotationMatrix(matrix.toGenericMatrix<3, 3>()).normalized();
}

}  // namespace

OrvoSceneNode::OrvoSceneNode()
{
    updateMarkerPlanes();
}

OrvoSceneNode::~OrvoSceneNode() = default;

void OrvoSceneNode::setMarkerHeight(double height)
{
    m_markerHeight = height;
    updateMarkerPlanes();
}

void OrvoSceneNode::setMarkerHalfWidth(double halfWidth)
{
    m_markerHalfWidth = halfWidth;
    updateMarkerPlanes();
}

// Height 10 and half width 0.5 give (0, 0, -1, 10.5) and (0, 0, 1, -9.5), which together keep
// heights from 9.5 to 10.5. Both depend on height and half width, so either setter must come
// through here.
void OrvoSceneNode::updateMarkerPlanes()
{
    const float h = float(m_markerHeight);
    const float w = float(m_markerHalfWidth);
    m_markerColor = QVector3D(1.0f, 1.0f, 1.0f);
    m_markerUpperPlane = QVector4D(0.0f, 0.0f, -1.0f, h + w);
    m_markerLowerPlane = QVector4D(0.0f, 0.0f, 1.0f, w - h);
}

float OrvoSceneNode::transparencyForTilt(float viewTilt)
{
    if (viewTilt <= 0.0f)
        return 1.0f;
    // Tilt 1 gives 0, 0.1 gives 0.5 and 0.01 gives about 1. Results under 0.1, from a tilt of
    // about 0.63 up, snap to 0. The test above keeps zero and negative tilts away from the
    // logarithm.
    double j = 0.5 * double(std::log(viewTilt)) / double(std::log(0.1f));
    if (j < 0.1)
        j = 0.0;
    return float(std::min(1.0, j));
}

void OrvoSceneNode::traverse(OrvoNodeVistor& nv)
{
    if (OrvoRenderSceneVistor* renderer = nv.asRenderSceneVisitor()) {
        traverseForRender(*renderer);
        return;
    }
    if (nv.asRenderInstancePickedVisitor()) {
        // Picking must ignore what the layer range clips away.
        if (auto* target = dynamic_cast<OrvoUniformTarget*>(&nv)) {
            target->setUniform(QStringLiteral("u_clipPlane"), m_upperClipPlane);
            target->setUniform(QStringLiteral("d_clipPlane"), m_lowerClipPlane);
        }
    }
    OrvoGroup::traverse(nv);
}

float OrvoSceneNode::updateViewDependentShading(const QMatrix4x4& modelView, OrvoStateSet& frameState)
{
    const QQuaternion q = rotationOf(modelView);
    // Half a turn about x makes this (0, 0, -1), so the tilt is the negated eye-space z of the
    // scene's up axis: -1 from straight above, 0 level, 1 from straight below.
    const QVector3D down = QQuaternion::fromAxisAndAngle(1.0f, 0.0f, 0.0f, 180.0f)
                               .rotatedVector(QVector3D(0.0f, 0.0f, 1.0f));
    m_viewTilt = QVector3D::dotProduct(down, q.rotatedVector(QVector3D(0.0f, 0.0f, 1.0f)));
    m_viewDirection = q.inverted().rotatedVector(QVector3D(0.0f, 0.0f, 1.0f));
    const QVector3D highlight(0.0f, 186.0f / 255.0f, 1.0f);
    frameState.addUniform(vec3Uniform("material.ambient", highlight), OrvoStateAttribute::OVERRIDE);
    frameState.addUniform(vec3Uniform("material.diffuse", highlight), OrvoStateAttribute::OVERRIDE);
    return transparencyForTilt(m_viewTilt);
}

// Touching a limit counts as outside: with an upper plane (0, 0, -1, 20), height 20 is out. The
// lower plane stores -z, hence fabs. Unset planes are ruled out first, or their w of 0 would read
// as a limit at height 0.
bool OrvoSceneNode::markerOutsideLayerRange() const
{
    const float h = float(m_markerHeight);
    if (planeIsSet(m_upperClipPlane) && h >= std::fabs(m_upperClipPlane.w()))
        return true;
    return planeIsSet(m_lowerClipPlane) && h <= std::fabs(m_lowerClipPlane.w());
}

spOrvoStateSet OrvoSceneNode::makeMarkerStateSet(const QMatrix4x4& planeToEye) const
{
    auto band = spOrvoStateSet::create();
    band->setAttribute(QSharedPointer<ClipPlane>::create(0, planeToEye * m_markerUpperPlane),
                       OrvoStateAttribute::OFF);
    band->setMode(GL_CLIP_PLANE0, OrvoStateAttribute::ON);
    band->setAttribute(QSharedPointer<ClipPlane>::create(1, planeToEye * m_markerLowerPlane),
                       OrvoStateAttribute::OFF);
    band->setMode(GL_CLIP_PLANE1, OrvoStateAttribute::ON);
    // The negative offset pulls the band towards the viewer, so under depth testing the same
    // surfaces drawn again in the normal pass do not cover it.
    band->setAttribute(QSharedPointer<PolygonOffset>::create(-1.0f, -1.0f), OrvoStateAttribute::OFF);
    band->setMode(GL_POLYGON_OFFSET_FILL, OrvoStateAttribute::ON);
    band->addUniform(vec3Uniform("material.ambient", m_markerColor), OrvoStateAttribute::OVERRIDE);
    band->addUniform(vec3Uniform("material.diffuse", m_markerColor), OrvoStateAttribute::OVERRIDE);
    return band;
}

void OrvoSceneNode::traverseForRender(OrvoRenderSceneVistor& renderer)
{
    auto frameState = spOrvoStateSet::create();
    const QMatrix4x4 modelView = renderer.currentModelViewMatrix();
    // Planes transform by the inverse transpose of the matrix that moves points, which keeps each
    // point's distance value the same in eye space.
    const QMatrix4x4 planeToEye = modelView.inverted().transposed();

    // The layer range holds for the marker band too, which is drawn first.
    auto clipState = spOrvoStateSet::create();
    clipState->addUniform(vec4Uniform("u_clipPlane", m_upperClipPlane), OrvoStateAttribute::ON);
    clipState->addUniform(vec4Uniform("d_clipPlane", m_lowerClipPlane), OrvoStateAttribute::ON);
    // The renderer's stack holds raw pointers, so the local shared pointers must outlive the
    // matching pops.
    renderer.pushStateSet(clipState.data());

    float transparency = 1.0f;
    if (m_viewDependentShading)
        transparency = updateViewDependentShading(modelView, *frameState);
    renderer.setSupportTransparency(transparency);
    m_supportTransparency = transparency;

    frameState->addUniform(spOrvoUniform::create(QStringLiteral("labelSupportArea"), m_labelSupportArea),
                           OrvoStateAttribute::ON);
    // Supports stay out of the band pass. The flag has to be cleared again before the normal pass,
    // or they would be missing there too.
    renderer.setSkipSupports(m_markerVisible);

    if (m_markerVisible && !markerOutsideLayerRange()) {
        const spOrvoStateSet band = makeMarkerStateSet(planeToEye);
        renderer.pushStateSet(band.data());
        OrvoGroup::traverse(renderer);
        renderer.popStateSet();
    }

    renderer.setSkipSupports(false);
    renderer.pushStateSet(frameState.data());
    OrvoGroup::traverse(renderer);
    // Pops mirror the pushes: frameState goes first, then clipState, leaving the stack at the
    // depth it had on entry.
    renderer.popStateSet();
    renderer.popStateSet();
}
