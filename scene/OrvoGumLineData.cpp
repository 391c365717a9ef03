/*
 * Stores a list of points with normals, lets callers edit and pick them, and draws the points as
 * GL_POINTS. Edits to positions clear a flag, and the next draw uploads the whole list again;
 * normals stay on the CPU. Two state sets share one program: the node's own set holds the line
 * width and the changeable colour, and the second, pushed during draw, adds the point size.
 */
#include "scene/OrvoGumLineData.h"

#include "scene/LineWidth.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/PointSize.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoLinkOnUseProgram.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <cmath>

namespace {

// A new point closer than this to the last one is taken as a repeat.
constexpr float kSamePoint = 0.01f;
// Reported by pickPoint together with index -1.
constexpr double kNoDistance = 99999.0;
const QString kColourName = QStringLiteral("color");

// Maps 0..255 components to 0..1 with full opacity, so 250, 250, 0 becomes about (0.98, 0.98, 0,
// 1).
QVector4D rgbaOf(int r, int g, int b)
{
    return QVector4D(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

}  // namespace

QVector4D OrvoGumLineData::currentColour()
{
    return rgbaOf(250, 250, 0);
}

QVector4D OrvoGumLineData::otherColour()
{
    return rgbaOf(200, 180, 0);
}

// Read as 0..255 components, as every other colour of the view is.
QVector4D OrvoGumLineData::pointColour()
{
    return rgbaOf(30, 30, 30);
}

OrvoGumLineData::OrvoGumLineData()
    : m_points(QSharedPointer<QList<QVector3D>>::create()), m_normals(QSharedPointer<QList<QVector3D>>::create())
{
    buildStateSets();
}

// The lists are copied, not shared, so editing one node leaves the other's points alone. New state
// sets are built for the same reason: with a shared colour uniform, setColour on one node would
// recolour both.
OrvoGumLineData::OrvoGumLineData(const OrvoGumLineData& other)
    : OrvoDrawable(other),
      m_points(QSharedPointer<QList<QVector3D>>::create(*other.m_points)),
      m_normals(QSharedPointer<QList<QVector3D>>::create(*other.m_normals))
{
    buildStateSets();
    // Has to come after buildStateSets, which creates the uniform with the default colour.
    setColour(other.colour());
}

OrvoGumLineData::~OrvoGumLineData() = default;

// The node's colour carries OVERRIDE, so the recolouring of the sets shows
// on their points; the program sits in both sets, as the points are drawn
// with the point set pushed over the node's.
void OrvoGumLineData::buildStateSets()
{
    m_program = QSharedPointer<detail::OrvoLinkOnUseProgram>::create(QStringLiteral(":/shader/vshader.glsl"),
                                                                      QStringLiteral(":/shader/fshader.glsl"));
    const spOrvoStateSet node = spOrvoStateSet::create();
    node->setAttribute(QSharedPointer<LineWidth>::create(kLineWidth));
    m_colour = spOrvoUniform::create(kColourName, currentColour());
    node->addUniform(m_colour, OrvoStateAttribute::ON | OrvoStateAttribute::OVERRIDE);
    node->setAttribute(m_program);
    setStateSet(node);
    m_pointStateSet = spOrvoStateSet::create();
    m_pointStateSet->setAttribute(QSharedPointer<PointSize>::create(kPointSize));
    m_pointStateSet->addUniform(spOrvoUniform::create(kColourName, pointColour()));
    m_pointStateSet->setAttribute(m_program);
}

void OrvoGumLineData::accept(OrvoNodeVistor& nv)
{
    nv.apply(*this);
}

void OrvoGumLineData::addPoint(const QVector3D& point, const QVector3D& normal)
{
    // Only the last point is compared: after (0, 0, 0), a point at (0.005, 0, 0) is dropped along
    // with its normal, while a later return to an earlier position is kept.
    if (!m_points->isEmpty() && (point - m_points->last()).length() < kSamePoint)
        return;
    m_points->append(point);
    m_normals->append(normal);
    m_bufferBuilt = false;
}

void OrvoGumLineData::clearPoints()
{
    m_points->clear();
    m_bufferBuilt = false;
}

void OrvoGumLineData::setPoint(int index, const QVector3D& point, const QVector3D& normal)
{
    // Negative indices are ignored, and so are those past the end of each list; this method never
    // lengthens a list.
    if (index < 0)
        return;
    if (index < int(m_points->size())) {
        (*m_points)[index] = point;
        m_bufferBuilt = false;
    }
    // Needs no new upload, since draw sends positions only.
    if (index < int(m_normals->size()))
        (*m_normals)[index] = normal;
}

int OrvoGumLineData::pickPoint(const QVector3D& position, double maxDist, double& dist) const
{
    int found = -1;
    // Set before the search, so the caller gets a defined distance even when the list is empty or
    // no point lies strictly within maxDist.
    dist = kNoDistance;
    for (int i = 0; i < int(m_points->size()); ++i) {
        const QVector3D& p = m_points->at(i);
        const double dx = double(p.x()) - position.x(), dy = double(p.y()) - position.y(),
                     dz = double(p.z()) - position.z();
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < maxDist) {
            found = i;
            dist = d;
        }
    }
    return found;
}

void OrvoGumLineData::setColour(const QVector4D& colour)
{
    // Changes the value inside the uniform that the node's state set already holds, so the set
    // need not be rebuilt.
    m_colour->setValue(colour);
}

QVector4D OrvoGumLineData::colour() const
{
    // The uniform is the only place where the colour is kept; the copy constructor reads it
    // through here.
    return m_colour->getValue().value<QVector4D>();
}

GLuint OrvoGumLineData::programId() const
{
    return m_program->programId();
}

void OrvoGumLineData::draw(const OrvoRenderInfo& info)
{
    if (m_points->isEmpty() || !info.visitor)
        return;
    if (!m_bufferBuilt) {
        // Allocates for the current number of points, as the list may have grown since the last
        // upload. The flag is set only on success, so a failed upload is repeated at the next
        // draw.
        if (!m_vertexBuffer.allocate(m_points->constData(), int(m_points->size() * qsizetype(sizeof(QVector3D)))))
            return;
        m_bufferBuilt = true;
    }
    OrvoRenderSceneVistor& state = *info.visitor;
    state.pushStateSet(m_pointStateSet.data());
    // The push alone does not reach GL; the state has to be applied before the current program is
    // read and the points are drawn.
    state.applyState();
    QOpenGLShaderProgram* program = state.getCurrentProgram();
    // The state may have put another program in effect; the points are then left out, not drawn
    // with a program this node did not set up.
    if (program && program == m_program->getProgram().data()) {
        detail::OrvoAttributeScope position(program, "a_position", m_vertexBuffer, 3);
        if (position.isBound())
            QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_POINTS, 0, GLsizei(m_points->size()));
    }
    // Runs whether or not anything was drawn, to balance the push above; an early return between
    // the two would leave the point set on the stack for later nodes.
    state.popStateSet();
}
