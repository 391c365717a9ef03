// A support mesh drawn in a real context through its own vertex buffers.
#include "RenderGLHelpers.h"

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportHeadBuilder.h"
#include "scene/detail/OrvoMeshBuffers.h"

#include <QOpenGLFunctions>

#include <gtest/gtest.h>

namespace {

int codeOf(const QColor& c)
{
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

// Pixel of a world coordinate in the fixture's 64-pixel top view of -10..10.
int px(float world)
{
    return int((world + 10.0f) / 20.0f * 64.0f);
}

class SupportDataGL : public RenderGLFixture
{
protected:
    QImage drawDirect(OrvoSupportData& mesh, QOpenGLShaderProgram& program)
    {
        QOpenGLFunctions* f = m_context->functions();
        m_fbo->bind();
        f->glViewport(0, 0, kSize, kSize);
        f->glClearColor(1, 1, 1, 1);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_DEPTH_TEST);
        program.bind();
        program.setUniformValue("modelView", m_view);
        program.setUniformValue("projection", m_projection);
        program.setUniformValue("notraymodel", QMatrix4x4());
        program.setUniformValue("u_clipPlane", QVector4D(0, 0, 0, 1));
        program.setUniformValue("d_clipPlane", QVector4D(0, 0, 0, 1));
        mesh.draw(OrvoRenderInfo{&program, nullptr});
        program.release();
        f->glDisable(GL_DEPTH_TEST);
        const QImage image = m_fbo->toImage();
        m_fbo->release();
        return image;
    }

    static QSharedPointer<OrvoSupportData> head(float startRadius, float endRadius)
    {
        OrvoSupportHeadBuilder builder;
        builder.setStartPoint(QVector3D(0, 0, 4));
        builder.setEndPoint(QVector3D(0, 0, 0));
        builder.setStartRadius(startRadius);
        builder.setEndRadius(endRadius);
        builder.setSupportData(QSharedPointer<OrvoSupportData>::create());
        return builder.build(1);
    }

    static constexpr int kBackground = 0xFFFFFF;
};

TEST_F(SupportDataGL, DrawsItsTrianglesOnceUploadedAndFreesTheBuffers)
{
    useTopView();
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    const int buffersBefore = detail::OrvoMeshBuffers::liveCount();
    {
        auto mesh = head(6.0f, 8.0f);
        EXPECT_FALSE(mesh->areBuffersBuilt());
        const QImage image = drawDirect(*mesh, *program);
        EXPECT_TRUE(mesh->areBuffersBuilt());
        EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), buffersBefore + 1);
        // The top fan (triangles 0 to 7) faces the camera; i = 0 spans angles pi/8 .. 3pi/8.
        EXPECT_EQ(codeOf(pixel(image, px(2.0f), px(2.0f))), 0);
        EXPECT_LT(codeOf(pixel(image, px(-2.0f), px(-1.0f))), 8);
        EXPECT_EQ(codeOf(pixel(image, px(9.5f), px(9.5f))), kBackground);

        // Later array changes do not reach the uploaded buffers.
        auto moved = QSharedPointer<QList<QVector3D>>::create(*mesh->vertexArray());
        for (QVector3D& v : *moved)
            v *= 0.1f;
        mesh->setVertexArray(moved);
        EXPECT_EQ(codeOf(pixel(drawDirect(*mesh, *program), px(2.0f), px(2.0f))), 0);

        // An index list longer than the buffers never makes the draw read past them.
        auto longer = QSharedPointer<QList<uint>>::create(*mesh->indexArray());
        longer->append(*mesh->indexArray());
        mesh->setIndexArray(longer);
        EXPECT_EQ(codeOf(pixel(drawDirect(*mesh, *program), px(2.0f), px(2.0f))), 0);
    }
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), buffersBefore);
}

TEST_F(SupportDataGL, EmptyOrFailedMeshDrawsNothing)
{
    useTopView();
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    OrvoSupportData empty;
    EXPECT_EQ(codeOf(pixel(drawDirect(empty, *program), px(0), px(0))), kBackground);
    EXPECT_FALSE(empty.areBuffersBuilt());

    OrvoSupportData failed;
    EXPECT_FALSE(failed.loadStl(QStringLiteral(":/Resources/missing.stl")));
    EXPECT_EQ(codeOf(pixel(drawDirect(failed, *program), px(0), px(0))), kBackground);
}

}  // namespace
