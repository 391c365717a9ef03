/*
 * Draws one indexed triangle mesh with a small shader and times it. A new mesh is only stored and
 * flagged; the next paint, where the GL context is current, expands it into two vertex buffers and
 * draws them. Later paints reuse those buffers until another mesh is set, so their time covers the
 * draw alone.
 */
#include "BareGlWindow.h"

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const char* const kVertexShader = R"(
attribute vec3 a_position;
attribute vec4 a_normal;
uniform mat4 u_mvp;
varying float v_light;
void main() {
    v_light = 0.3 + 0.7 * abs(normalize(a_normal.xyz).z);
    gl_Position = u_mvp * vec4(a_position, 1.0);
})";

const char* const kFragmentShader = R"(
varying float v_light;
void main() { gl_FragColor = vec4(vec3(v_light), 1.0); })";

std::int16_t toShort(float v)
{
    return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void BareGlWindow::useProgramFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
}

BareGlWindow::BareGlWindow()
{
    setWindowTitle(QStringLiteral("Bare GL"));
    resize(1024, 768);
}

BareGlWindow::~BareGlWindow()
{
    // GL objects must be freed with their context current, so the program is reset here and not
    // left to the member destructors, which run after doneCurrent().
    makeCurrent();
    m_positions.destroy();
    m_packedNormals.destroy();
    m_program.reset();
    doneCurrent();
}

void BareGlWindow::setMesh(QList<QVector3D> vertices, QList<unsigned int> indices, QList<QVector3D> normals)
{
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_normals = std::move(normals);
    m_pending = true;
    update();
}

void BareGlWindow::initializeGL()
{
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    m_program->link();
    m_positions.create();
    m_packedNormals.create();
}

// The program's layout: positions expanded to the corners, the normals
// packed into four shorts per corner.
void BareGlWindow::upload()
{
    // Drops an incomplete last triangle: 8 indices give 8 / 3 * 3 = 6 corners.
    m_corners = int(m_indices.size() / 3 * 3);
    m_positions.bind();
    m_positions.allocate(m_corners * int(sizeof(QVector3D)));
    auto* position = static_cast<QVector3D*>(m_positions.map(QOpenGLBuffer::WriteOnly));
    // A failed map returns null, and the loop is then skipped.
    for (int c = 0; position && c < m_corners; ++c)
        position[c] = m_vertices[m_indices[c]];
    m_positions.unmap();
    m_packedNormals.bind();
    m_packedNormals.allocate(m_corners * 4 * int(sizeof(std::int16_t)));
    auto* packed = static_cast<std::int16_t*>(m_packedNormals.map(QOpenGLBuffer::WriteOnly));
    for (int c = 0; packed && c < m_corners; ++c) {
        // Normals are read by corner, not through the index list; corners past the end of the list
        // get +z.
        const QVector3D n = c < m_normals.size() ? m_normals[c] : QVector3D(0, 0, 1);
        packed[4 * c] = toShort(n.x());
        packed[4 * c + 1] = toShort(n.y());
        packed[4 * c + 2] = toShort(n.z());
        packed[4 * c + 3] = 0;
    }
    m_packedNormals.unmap();
    m_pending = false;
}

void BareGlWindow::paintGL()
{
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An empty mesh passes here once, while pending; after that only the clear runs.
    if (!m_pending && m_corners == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    if (m_pending)
        upload();
    glEnable(GL_DEPTH_TEST);
    QMatrix4x4 mvp;
    mvp.perspective(30.0f, float(width()) / float(std::max(height(), 1)), 1.0f, 2000.0f);
    // The eye is about 361 units from the origin, well inside the 1 to 2000 depth range.
    mvp.lookAt(QVector3D(0, -300, 200), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    m_program->bind();
    m_program->setUniformValue("u_mvp", mvp);
    m_positions.bind();
    m_program->enableAttributeArray("a_position");
    m_program->setAttributeBuffer("a_position", GL_FLOAT, 0, 3);
    m_packedNormals.bind();
    const int normal = m_program->attributeLocation("a_normal");
    if (normal >= 0) {
        glEnableVertexAttribArray(GLuint(normal));
        // GL_TRUE scales the shorts back to -1..1, undoing toShort().
        glVertexAttribPointer(GLuint(normal), 4, GL_SHORT, GL_TRUE, 0, nullptr);
    }
    glDrawArrays(GL_TRIANGLES, 0, m_corners);
    // Waits for the GPU, as the draw call may return before the work is done and the clock would
    // miss it.
    glFinish();
    m_meshPaintNs = clock.nsecsElapsed();
}
