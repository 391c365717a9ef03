// The reference points of the scan repair drawn in a real context: large
// points in the node's colour, redrawn where they move, and their buffer and
// program freed in their own context.
#include "RenderGLHelpers.h"

#include "scene/OrvoGumLineInstance.h"

#include <QOpenGLFunctions>

namespace {

class ReferencePointsGL : public RenderGLFixture
{
protected:
    void SetUp() override
    {
        RenderGLFixture::SetUp();
        if (IsSkipped())
            return;
        useTopView();
        root = spOrvoGroup::create();
        // The scene's own program and colour, which the points must not take.
        root->setStateSet(flatState(QVector4D(1, 0, 0, 1)));
        set = spOrvoGumLineInstance::create();
        root->addChild(set);
    }

    QColor at(const QImage& image, float x) const { return pixel(image, topViewPixel(x), 32); }

    static bool isColour(const QColor& c, const QVector4D& expected)
    {
        return std::abs(c.redF() - expected.x()) < 0.02 && std::abs(c.greenF() - expected.y()) < 0.02
               && std::abs(c.blueF() - expected.z()) < 0.02;
    }

    spOrvoGroup root;
    spOrvoGumLineInstance set;
};

TEST_F(ReferencePointsGL, PointsShowInTheSetsColourAndFollowTheirMoves)
{
    set->addPoint(QVector3D(-6, 0, 0), QVector3D(0, 0, 1));
    set->addPoint(QVector3D(6, 0, 0), QVector3D(0, 0, 1));
    QImage image = render(*root);
    EXPECT_TRUE(isColour(at(image, -6), OrvoGumLineData::currentColour())) << at(image, -6).name().toStdString();
    EXPECT_TRUE(isColour(at(image, 6), OrvoGumLineData::currentColour()));
    EXPECT_TRUE(isBackground(at(image, 0))) << "points, not a line between them";
    EXPECT_TRUE(set->data()->bufferBuilt());

    set->data()->setColour(OrvoGumLineData::otherColour());
    set->setPoint(1, QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    EXPECT_FALSE(set->data()->bufferBuilt()) << "a move asks for a new upload";
    image = render(*root);
    EXPECT_TRUE(isColour(at(image, 0), OrvoGumLineData::otherColour()));
    EXPECT_TRUE(isBackground(at(image, 7)));

    set->clearPoints();
    image = render(*root);
    EXPECT_TRUE(isBackground(at(image, -6)));
    EXPECT_TRUE(isBackground(at(image, 0)));
}

TEST_F(ReferencePointsGL, BufferAndProgramAreFreedInTheirContextEvenWhenNoneIsCurrent)
{
    set->addPoint(QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    render(*root);
    const GLuint buffer = set->data()->bufferId();
    const GLuint program = set->data()->programId();
    QOpenGLFunctions* f = m_context->functions();
    ASSERT_TRUE(f->glIsBuffer(buffer));
    ASSERT_TRUE(f->glIsProgram(program));

    m_context->doneCurrent();
    root.reset();
    set.reset();  // the points die outside a paint
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "no context left current behind";
    ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
    EXPECT_FALSE(f->glIsBuffer(buffer));
    // The last frame left the program in use: GL deletes it once it is not.
    f->glUseProgram(0);
    EXPECT_FALSE(f->glIsProgram(program));
}

}  // namespace
