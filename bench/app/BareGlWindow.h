#pragma once

#include <QList>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QVector3D>

#include <functional>
#include <memory>

// The least window that shows one OpenGL widget, with the program's surface
// format: the reference of the start-up benchmark. Given a mesh, its first
// paint uploads the mesh's buffers in the program's layout (a position per
// corner, a packed normal per corner) and draws them once: the reference of
// the first frame of a loaded model.
class BareGlWindow : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    // The program's default surface format; set before the application exists.
    static void useProgramFormat();

    BareGlWindow();
    ~BareGlWindow() override;

    // The triangles to upload and draw on the next paint.
    void setMesh(QList<QVector3D> vertices, QList<unsigned int> indices, QList<QVector3D> normals);
    // Nanoseconds the last paint of a mesh took, upload and draw.
    qint64 lastMeshPaintNs() const { return m_meshPaintNs; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void upload();

    QList<QVector3D> m_vertices;
    QList<unsigned int> m_indices;
    QList<QVector3D> m_normals;
    bool m_pending = false;
    int m_corners = 0;
    qint64 m_meshPaintNs = 0;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLBuffer m_positions{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_packedNormals{QOpenGLBuffer::VertexBuffer};
};
