// The ray answer of the model picks against the colour passes, on a 16 x 16
// grid of pixels over the models: the same instance, and the same triangle
// except within a pixel of a triangle's edge.
#include "PickFixtureHelpers.h"
#include "WorldViewGLHelpers.h"

#include "common/CaseNames.h"

#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using MeshFileHelpers::cubeMesh;
using MeshFileHelpers::sphereMesh;

struct EquivalenceCase
{
    const char* name;
    // Places the models; returns the scene box the grid spans.
    std::function<std::pair<QVector3D, QVector3D>(ShownWorldViewFixture&, OrvoWorldViewPrivate&)> build;
};

void PrintTo(const EquivalenceCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PickEquivalence : public ShownWorldViewFixture, public ::testing::WithParamInterface<EquivalenceCase>
{
public:
    using ShownWorldViewFixture::place;

protected:
    // The clip planes set by one case are reset here, so they go away even when the test stops at
    // a failed assertion. The view data is missing if the set-up failed, hence the check.
    void TearDown() override
    {
        if (d) {
            d->sceneRoot->setUpperClipPlane(QVector4D());
            d->sceneRoot->setLowerClipPlane(QVector4D());
        }
        ShownWorldViewFixture::TearDown();
    }

    // Distance in pixels from a pixel to the nearest edge of a triangle of
    // the instance, on screen.
    double distanceToEdge(OrvoModelInstance& instance, int triangle, const QPoint& pixel) const
    {
        auto* mesh = dynamic_cast<OrvoModelData*>(instance.getChild(0).data());
        // A side that hit nothing returns a huge distance, so it can never excuse a disagreement
        // as being near an edge.
        if (!mesh || triangle < 0)
            return 1e9;
        // The corners land in the pick matrix's pixels, whose rows count from the bottom, so the
        // caller must flip the widget y before passing the pixel in.
        QMatrix4x4 m = view->pickMatrix();
        instance.computeLocalToWorldMatrix(m);
        QPointF corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = m.map((*mesh->vertexArray())[(*mesh->indexArray())[3 * triangle + k]]).toPointF();
        double best = 1e9;
        const QPointF p(pixel);
        for (int k = 0; k < 3; ++k) {
            const QPointF a = corners[k], b = corners[(k + 1) % 3];
            const QPointF ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            // Clamping keeps the nearest point on the edge itself, not on its extension. For an
            // edge from (0,0) to (10,0) and pixel (13,4), s is cut from 1.3 to 1 and the distance
            // is 5. An edge of zero length counts as its point a.
            const double s = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
            const QPointF q = a + s * ab - p;
            best = std::min(best, std::hypot(q.x(), q.y()));
        }
        return best;
    }
};

QSharedPointer<OrvoModelInstance> placed(ShownWorldViewFixture& f, const MeshFileHelpers::IndexedMesh& mesh)
{
    auto instance = pickfixture::instanceOf(mesh, false);
    // The cast holds because the test passes itself to build. It is needed since place is made
    // public only in PickEquivalence.
    static_cast<PickEquivalence&>(f).place(instance);
    return instance;
}

const EquivalenceCase kCases[] = {
    {"two overlapping boxes",
     [](ShownWorldViewFixture& f, OrvoWorldViewPrivate&) {
         // The boxes share the space from (-5,-5,5) to (10,10,15), so their surfaces cross and the
         // nearer instance changes from pixel to pixel.
         placed(f, cubeMesh(QVector3D(-20, -20, 0), QVector3D(10, 10, 15)));
         placed(f, cubeMesh(QVector3D(-5, -5, 5), QVector3D(20, 20, 25)));
         return std::make_pair(QVector3D(-20, -20, 0), QVector3D(20, 20, 25));
     }},
    {"a mirrored and a non-uniformly scaled instance",
     [](ShownWorldViewFixture& f, OrvoWorldViewPrivate&) {
         const auto mirrored = placed(f, sphereMesh(3000, 10.0f));
         mirrored->setPosition(QVector3D(-22, 0, 10));
         // Mirroring three axes is an odd number of flips, so the triangles' winding is reversed
         // on screen.
         mirrored->setMirrorFlags(OrvoModelInstance::MirrorX | OrvoModelInstance::MirrorZ | OrvoModelInstance::MirrorY);
         mirrored->setAttitude(QQuaternion::fromAxisAndAngle(1, 1, 0, 40));
         const auto scaled = placed(f, sphereMesh(3000, 10.0f));
         scaled->setPosition(QVector3D(18, 0, 10));
         // Stretched by 1.6, the sphere of radius 10 spans x from 2 to 34, which sets the right
         // end of the box returned below.
         scaled->setScale(QVector3D(1.6f, 0.5f, 1.0f));
         return std::make_pair(QVector3D(-32, -16, 0), QVector3D(34, 16, 20));
     }},
    {"a sphere cut by both clip planes",
     [](ShownWorldViewFixture& f, OrvoWorldViewPrivate& d) {
         const auto sphere = placed(f, sphereMesh(6000, 20.0f));
         sphere->setPosition(QVector3D(0, 0, 20));
         // The planes are zero at z = 32 and z = 9, inside the sphere's span of 0 to 40, so both
         // ends are cut. The box returned is still that of the whole sphere, so grid points also
         // fall where the surface is gone.
         d.sceneRoot->setUpperClipPlane(QVector4D(0, 0, -1, 32));
         d.sceneRoot->setLowerClipPlane(QVector4D(0, 0, 1, -9));
         return std::make_pair(QVector3D(-20, -20, 0), QVector3D(20, 20, 40));
     }},
    {"a sphere of two million triangles",
     [](ShownWorldViewFixture& f, OrvoWorldViewPrivate&) {
         // Triangle numbers here run far beyond 16 bits, so both answers must carry large indices
         // intact.
         const auto sphere = placed(f, sphereMesh(2000000, 30.0f));
         sphere->setPosition(QVector3D(0, 0, 30));
         return std::make_pair(QVector3D(-30, -30, 0), QVector3D(30, 30, 60));
     }},
};

TEST_P(PickEquivalence, RayAndColourAgreeOnAGrid)
{
    d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(QVector3D(295, 0, 205)));
    d->viewTransform->setPosition(QVector3D());
    const auto [lo, hi] = GetParam().build(*this, *d);
    frame();
    // Twice the default time is allowed, as the largest case has two million triangles to build a
    // tree for.
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view, 60000));
    // The grid spans the screen box of the scene box.
    const QMatrix4x4 window = view->windowMatrix();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // Each bit chooses low or high on one axis, so the eight values visit every corner: 5 gives
    // high x, low y, high z.
    for (int bits = 0; bits < 8; ++bits) {
        const QVector3D w = window.map(
            QVector3D(bits & 1 ? hi.x() : lo.x(), bits & 2 ? hi.y() : lo.y(), bits & 4 ? hi.z() : lo.z()));
        x0 = std::min(x0, w.x());
        x1 = std::max(x1, w.x());
        y0 = std::min(y0, float(kHeight) - w.y());
        y1 = std::max(y1, float(kHeight) - w.y());
    }
    // Points sit at the middle of their cells. With x from 100 to 260 a cell is 10 wide, and the
    // columns run from 105 to 255, never on the border.
    QList<QPoint> points;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            points.append(QPoint(int(x0 + (x1 - x0) * (i + 0.5f) / 16), int(y0 + (y1 - y0) * (j + 0.5f) / 16)));

    const QList<OrvoModelInstance*> byColour = view->pickInstancesByColor(points);
    // The triangle pass answers for one instance at a time, so it runs once for each distinct
    // instance hit, over the whole grid.
    QMap<OrvoModelInstance*, QList<int>> colourTriangles;
    for (OrvoModelInstance* instance : byColour) {
        if (instance && !colourTriangles.contains(instance))
            colourTriangles.insert(instance, view->pickTrianglesByColor(instance, points));
    }
    // Read after the last colour pass; the ray queries in the loop must leave it unchanged.
    const int passes = view->pickPassCount();
    int hits = 0, nearEdges = 0;
    for (int k = 0; k < int(points.size()); ++k) {
        SCOPED_TRACE(testing::Message() << "grid point " << points[k].x() << "," << points[k].y());
        OrvoModelInstance* byRay = nullptr;
        QVector3D point, normal;
        unsigned rayTriangle = 0;
        const bool rayHit = view->intersectModelPoint(points[k], byRay, point, normal, rayTriangle);
        // A miss is -1 with a null instance on both sides, so two misses count as agreement.
        const int colourTriangle = byColour[k] ? colourTriangles[byColour[k]][k] : -1;
        const int rayT = rayHit ? int(rayTriangle) : -1;
        hits += rayHit ? 1 : 0;
        if (byRay == byColour[k] && rayT == colourTriangle)
            continue;
        // Turns the widget row into one counted from the bottom, as distanceToEdge expects: row 0
        // becomes kHeight - 1.
        QPoint pixel(points[k].x(), kHeight - 1 - points[k].y());
        double edge = 1e9;
        // The nearer of the two triangles' edges decides. If only one side hit, that side's
        // triangle is measured alone.
        if (byColour[k])
            edge = std::min(edge, distanceToEdge(*byColour[k], colourTriangle, pixel));
        if (byRay)
            edge = std::min(edge, distanceToEdge(*byRay, rayT, pixel));
        EXPECT_LE(edge, 1.0) << "the answers differ away from an edge: colour " << colourTriangle << ", ray "
                             << rayT << (byRay == byColour[k] ? "" : " on another instance");
        ++nearEdges;
    }
    EXPECT_EQ(view->pickPassCount(), passes) << "the ray answers draw nothing";
    // These bounds keep the test from passing emptily: the grid must really hit the models, and at
    // most 31 of the 256 points may be excused by an edge.
    EXPECT_GT(hits, 40) << "the grid lies over the models";
    EXPECT_LT(nearEdges, 32);
}

INSTANTIATE_TEST_SUITE_P(Table, PickEquivalence, ::testing::ValuesIn(kCases), CaseNames::byName);

}  // namespace
