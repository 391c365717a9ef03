// Hollowing in the real main window, built by the start-up code with a 30 mm
// sphere among its arguments: the hollow panel replaces the sphere by its
// hollow, the job panel slices and saves it, and the slice file read back
// holds a ring of the wall's width at the middle and a solid disc near the
// top; one undo brings the sphere and its picture back.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "boolOperation/HollowIndexedMesh.h"
#include "boolOperation/OrvoHollowUI.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Radius and wall are in millimetres. The expected layer count, ring and cap further down are all
// worked out from them.
constexpr float kHollowE2eRadius = 15.0f;
constexpr double kHollowE2eWall = 2.0;
// The TOLK's pixel.
constexpr double kHollowE2ePixel = 0.05;

OrvoModelInstanceManager& hollowE2eScene()
{
    return OrvoModelInstanceManager::instance();
}

// The closed shells of an instance's mesh, counted through shared edges.
std::size_t hollowE2eShells(OrvoModelInstance& instance)
{
    // The visitor picks the mesh data out of the instance, and the arrays are copied into the form
    // that splitIntoParts works on. A sphere is one shell; its hollow has two, since the outer and
    // the inner surface share no edge.
    OrvoCollectModelVisitor find;
    instance.accept(find);
    hollowing::IndexedMesh mesh;
    for (const QVector3D& v : *find.getModelData()->vertexArray())
        mesh.vertices.push_back({v.x(), v.y(), v.z()});
    const auto& idx = *find.getModelData()->indexArray();
    // Three indices make one triangle. The bound leaves out an incomplete group at the end and
    // also holds for an empty array.
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
        mesh.faces.push_back({std::int32_t(idx[t]), std::int32_t(idx[t + 1]), std::int32_t(idx[t + 2])});
    return hollowing::splitIntoParts(mesh).size();
}

// The PNG of one layer record, read from the file as the writer laid it out.
QImage hollowE2eLayerImage(const QString& path, qint64 offset)
{
    QFile file(path);
    // Failures return a null image. It has no lit pixels, so the caller's check on `lit` catches
    // it.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    // A record starts with 12 bytes, whose last four, from byte 8, hold the PNG's length as a
    // big-endian number. The PNG follows directly.
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return {};
    return QImage::fromData(file.read(qFromBigEndian<quint32>(head.constData() + 8)), "PNG");
}

// A layer's lit pixels about their centre: the filled share of each ring one
// pixel wide, in pixels from the centre.
struct RadialProfile
{
    // Entry r covers distances from r up to r + 1 pixels and lies between 0 and 1. It stays empty
    // for a layer without lit pixels.
    std::vector<double> filled;
    qint64 lit = 0;

    // The wall's width in mm: the filled shares summed over the rings.
    double width() const
    {
        // A full ring adds one pixel and a partly filled one its share, so a wall of 40 full rings
        // gives 40 * 0.05 = 2.0 mm. The result is the wall's width only if the layer holds a
        // single ring around the centre.
        double sum = 0.0;
        for (double f : filled)
            sum += f;
        return sum * kHollowE2ePixel;
    }
    // The mean filled share of the rings between the two radii in mm.
    double filledBetween(double from, double to) const
    {
        // A ring is placed by its inner edge, r * 0.05 mm, with `from` included and `to` left out.
        // If no ring falls in the range the result is 0.
        double sum = 0.0;
        int rings = 0;
        for (std::size_t r = 0; r < filled.size(); ++r) {
            const double mm = double(r) * kHollowE2ePixel;
            if (mm >= from && mm < to) {
                sum += filled[r];
                ++rings;
            }
        }
        return rings ? sum / rings : 0.0;
    }
};

// Works in two passes: the first finds the centre as the mean of the lit pixels, the second sorts
// the pixels around it into rings. The position on the plate therefore does not matter, but the
// layer has to be symmetric about its centre.
RadialProfile radialProfileOf(const QImage& image)
{
    // One byte per pixel, so a scan line can be indexed by x directly.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sx = 0.0, sy = 0.0;
    RadialProfile profile;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Half brightness is the limit, so a grey edge pixel counts as either lit or dark. The
            // second pass must use the same limit.
            if (line[x] > 127) {
                sx += x;
                sy += y;
                ++profile.lit;
            }
        }
    }
    // Without a lit pixel there is no centre, and the means below would divide by zero.
    if (profile.lit == 0)
        return profile;
    const double cx = sx / double(profile.lit), cy = sy / double(profile.lit);
    // The rings reach 2 mm beyond the sphere: (15 + 2) / 0.05 = 340.
    const int rings = int(std::ceil((kHollowE2eRadius + 2.0) / kHollowE2ePixel));
    std::vector<double> lit(std::size_t(rings), 0.0), all(std::size_t(rings), 0.0);
    // Only the square around the centre is read, clipped to the image.
    for (int y = std::max(0, int(cy) - rings); y < std::min(grey.height(), int(cy) + rings); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = std::max(0, int(cx) - rings); x < std::min(grey.width(), int(cx) + rings); ++x) {
            // Cutting off the fraction gives the ring: a pixel 3.7 pixels from the centre falls in
            // ring 3. The corners of the square lie beyond the last ring and are passed over
            // below.
            const auto r = std::size_t(std::hypot(x - cx, y - cy));
            if (r >= all.size())
                continue;
            all[r] += 1.0;
            lit[r] += line[x] > 127 ? 1.0 : 0.0;
        }
    }
    for (std::size_t r = 0; r < all.size(); ++r)
        profile.filled.push_back(all[r] > 0.0 ? lit[r] / all[r] : 0.0);
    return profile;
}

// Pixels have to be exactly equal. Images of different sizes count as changed in every pixel of
// the first.
int hollowE2eChangedPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

class HollowEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here
        // before a window is started.
        if (IsSkipped())
            return;
        // The file is written first because its path is one of the start-up arguments.
        const QString sphere = MeshFileHelpers::writeFile(
            dir, QStringLiteral("ball.stl"),
            MeshFileHelpers::binaryStl(MeshFileHelpers::sphereFacets(200000, kHollowE2eRadius)));
        window = OrvoStartup::startMainWindow(nullptr, {sphere});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the sphere arrives";
        recordBoxes(3);
    }

    void TearDown() override
    {
        // The provider is static and would otherwise stay in place for later tests.
        RightTools::setSaveFileProvider({});
        MainWindowGLFixture::TearDown();
    }

    // Slices the scene from the job panel and saves it; the path written.
    QString sliceAndSave()
    {
        RightTools* panel = workspace()->jobPanel();
        RightToolsUi* form = panel->form();
        // Connected before the click so that the signal cannot be missed. Its first argument tells
        // whether the slicing succeeded; every failure in here ends in an empty path.
        QSignalSpy sliced(panel, &RightTools::updateUI_afterSlicing);
        form->pushButton_slice->click();
        if (!waitFor([&] { return !sliced.isEmpty(); }, 180000) || !sliced.first().first().toBool())
            return {};
        const QString chosen = dir + QStringLiteral("/ball.oslr");
        // Takes the place of the file dialog. It refers to the local `chosen`, which lives through
        // the wait for the save below.
        RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        QSignalSpy saved(panel, &RightTools::updateUI_afterExportSlice);
        form->pushButton_saveSlice->click();
        if (!waitFor([&] { return !saved.isEmpty(); }, 180000))
            return {};
        return panel->sliceFilePath();
    }
};

TEST_F(HollowEndToEnd, TheHollowSphereSlicesIntoAWallRingAndOneUndoBringsTheSphereBack)
{
    // Kept for the end, where undo has to bring back this very instance and not a copy.
    OrvoModelInstance* sphere = hollowE2eScene().instances().first();
    const QVector3D where = sphere->getPosition();
    const QString name = hollowE2eScene().instanceRecordList().first()->sourcePath;
    QUndoStack* undo = workspace()->undoStack();
    const int steps = undo->index();
    // Taken before any panel opens, as the picture that undo has to restore.
    const QImage before = frame();

    QPushButton* tool = workspace()->toolBars()->button(QStringLiteral("LeftToolHollow"));
    ASSERT_TRUE(tool && tool->isEnabled()) << "the loaded sphere is selected";
    tool->click();
    OrvoHollowUI* panel = workspace()->hollowPanel();
    ASSERT_TRUE(waitFor([panel] { return panel->isVisible(); }, 5000));
    panel->findChild<QDoubleSpinBox*>(QStringLiteral("_hollowValue"))->setValue(kHollowE2eWall);
    QPushButton* apply = panel->findChild<QPushButton*>(QStringLiteral("_apply"));
    apply->click();
    // Read straight after the click, before the wait below lets the run finish.
    EXPECT_FALSE(apply->isEnabled()) << "no second run while the first one runs";
    bool offUntilTheEnd = true;
    ASSERT_TRUE(waitFor(
        [&] {
            // Covers the moments when the sphere has already left the scene but the panel is still
            // open. One sample with the button enabled makes the flag false for good.
            if (panel->isVisible() && !hollowE2eScene().instances().contains(sphere))
                offUntilTheEnd = offUntilTheEnd && !apply->isEnabled();
            // Both are needed, as the scene is read right afterwards and must not change any more.
            return !panel->isVisible() && idle();
        },
        180000))
        << "the panel closes when the hollowing ends";
    EXPECT_TRUE(offUntilTheEnd);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(models(), 1);
    OrvoModelInstance* hollow = hollowE2eScene().instances().first();
    ASSERT_NE(hollow, sphere);
    EXPECT_NEAR((hollow->getPosition() - where).length(), 0.0f, 1e-3f);
    EXPECT_EQ(hollowE2eScene().instanceRecordList().first()->sourcePath, name) << "the model keeps its name";
    EXPECT_EQ(hollowE2eShells(*hollow), 2u) << "its own surface and the inner one";
    EXPECT_EQ(undo->index(), steps + 1);

    const QString path = sliceAndSave();
    ASSERT_FALSE(path.isEmpty()) << "the job panel slices and saves";
    OrvoParseOcode reader;
    QSignalSpy parsed(&reader, &OrvoParseOcode::taskFinished);
    reader.executeParse(path);
    // Read without waiting: executeParse has to have finished, and sent its signal, by the time it
    // returns.
    ASSERT_EQ(parsed.size(), 1);
    const double thickness = reader.layerThickness();
    // The layer numbers below are divided by it.
    ASSERT_GT(thickness, 0.0);
    const int layers = reader.jobInfo().layers;
    // A layer thickness of 0.05 mm, for example, gives 30 / 0.05 = 600 layers.
    EXPECT_EQ(layers, qRound(2.0 * kHollowE2eRadius / thickness));

    // Layer n is cut at (n - 1/2) layer thicknesses.
    const int middle = qRound(kHollowE2eRadius / thickness + 0.5);
    // At 0.05 mm the middle is 15 / 0.05 + 0.5 = 300.5, and layers 300 and 301 are cut only 0.025
    // mm below and above the equator, so either will do. The check is needed because value() would
    // return offset 0 for a missing layer.
    ASSERT_TRUE(reader.layerOffsets().contains(middle));
    const RadialProfile ring = radialProfileOf(hollowE2eLayerImage(path, reader.layerOffsets().value(middle)));
    ASSERT_GT(ring.lit, 0);
    EXPECT_NEAR(ring.width(), kHollowE2eWall, 0.3) << "the wall at the middle layer";
    // The inner surface lies at 13 mm, so this looks from the centre out to 12.5 mm.
    EXPECT_LT(ring.filledBetween(0.0, kHollowE2eRadius - kHollowE2eWall - 0.5), 0.001) << "nothing inside the wall";
    // From 13.3 to 14.7 mm, which keeps the facets and cut pixels at both faces out of the mean.
    EXPECT_GT(ring.filledBetween(kHollowE2eRadius - kHollowE2eWall + 0.3, kHollowE2eRadius - 0.3), 0.999)
        << "the wall is whole all round";

    const int nearTop = qRound((2.0 * kHollowE2eRadius - 1.0) / thickness + 0.5);
    // The cut is at a height of 29 mm, above the cavity's top at 28 mm, so it runs through the
    // wall alone.
    ASSERT_TRUE(reader.layerOffsets().contains(nearTop));
    const RadialProfile cap = radialProfileOf(hollowE2eLayerImage(path, reader.layerOffsets().value(nearTop)));
    // The sphere's section 1 mm below the top: sqrt(225 - 196), about 5.39 mm. The disc is checked
    // up to 5.09 mm.
    const double capRadius = std::sqrt(kHollowE2eRadius * kHollowE2eRadius - (kHollowE2eRadius - 1.0) * (kHollowE2eRadius - 1.0));
    EXPECT_GT(cap.filledBetween(0.0, capRadius - 0.3), 0.99) << "1 mm below the top the layer is solid";

    // `before` shows the workspace as it was before slicing, so the job panel goes back first.
    workspace()->jobPanel()->form()->pushButton_return->click();
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    undo->undo();
    ASSERT_EQ(models(), 1);
    EXPECT_EQ(hollowE2eScene().instances().first(), sphere) << "one undo restores the sphere";
    EXPECT_NEAR((sphere->getPosition() - where).length(), 0.0f, 1e-3f);
    EXPECT_EQ(hollowE2eChangedPixels(frame(), before), 0) << "and its picture";
}

}  // namespace
