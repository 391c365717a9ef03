// A support mesh drawn in a real context through its own vertex buffers.
#include "RenderGLHelpers.h"

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportHeadBuilder.h"
#include "scene/detail/OrvoMeshBuffers.h"

#include <QOpenGLFunctions>

#include <gtest/gtest.h>

namespace {

class SupportDataGL : public RenderGLFixture
{
protected:

    // Builds a head on the z axis with the start radius at z = 4 and the end radius at z = 0, so
    // from above the start face is the nearer one.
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
    // The count is shared by the whole process, so the test compares against its value here
    // instead of expecting zero.
    const int buffersBefore = detail::OrvoMeshBuffers::liveCount();
    {
        auto mesh = head(6.0f, 8.0f);
        EXPECT_FALSE(mesh->areBuffersBuilt());
        const QImage image = drawDirect(*mesh, *program);
        EXPECT_TRUE(mesh->areBuffersBuilt());
        EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), buffersBefore + 1);
        // The top fan (triangles 0 to 7) faces the camera; i = 0 spans angles pi/8 .. 3pi/8.
        EXPECT_EQ(colorCode(pixel(image, topViewPixel(2.0f), topViewPixel(2.0f))), 0);
        EXPECT_LT(colorCode(pixel(image, topViewPixel(-2.0f), topViewPixel(-1.0f))), 8);
        // This point lies about 13.4 from the axis, beyond the end radius of 8, so nothing of the
        // head covers it.
        EXPECT_EQ(colorCode(pixel(image, topViewPixel(9.5f), topViewPixel(9.5f))), kBackground);

        // Later array changes do not reach the uploaded buffers.
        auto moved = QSharedPointer<QList<QVector3D>>::create(*mesh->vertexArray());
        // At a tenth of the size the head would reach 0.8 from the axis and miss the point (2, 2),
        // which is 2.8 away. Triangle 0 still showing there proves the draw used the first upload.
        for (QVector3D& v : *moved)
            v *= 0.1f;
        mesh->setVertexArray(moved);
        EXPECT_EQ(colorCode(pixel(drawDirect(*mesh, *program), topViewPixel(2.0f), topViewPixel(2.0f))), 0);

        // An index list longer than the buffers never makes the draw read past them.
        auto longer = QSharedPointer<QList<uint>>::create(*mesh->indexArray());
        longer->append(*mesh->indexArray());
        mesh->setIndexArray(longer);
        EXPECT_EQ(colorCode(pixel(drawDirect(*mesh, *program), topViewPixel(2.0f), topViewPixel(2.0f))), 0);
    }
    // The inner scope has released the mesh by now, and its buffers must have gone with it.
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), buffersBefore);
}

TEST_F(SupportDataGL, EmptyOrFailedMeshDrawsNothing)
{
    useTopView();
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    OrvoSupportData empty;
    EXPECT_EQ(colorCode(pixel(drawDirect(empty, *program), topViewPixel(0), topViewPixel(0))), kBackground);
    EXPECT_FALSE(empty.areBuffersBuilt());

    // A refused load must leave nothing to draw, just like the mesh above that was never given
    // arrays.
    OrvoSupportData failed;
    EXPECT_FALSE(failed.loadStl(QStringLiteral(":/Resources/missing.stl")));
    EXPECT_EQ(colorCode(pixel(drawDirect(failed, *program), topViewPixel(0), topViewPixel(0))), kBackground);
}

}  // namespace
