// The dental layout in the real main window on three generated arches: the
// lying layout is one undo step that undo takes back bit for bit and a second
// Apply repeats bit for bit; the upright layout tilts every model back.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "dental/OrvoDantalModlePosSeting.h"
#include "dental/OrvoDentalWin.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QUndoStack>

#include <cstring>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& dentalManager()
{
    return OrvoModelInstanceManager::instance();
}

struct DentalPoses
{
    QList<QVector3D> positions;
    QList<QQuaternion> rotations;

    static DentalPoses ofScene()
    {
        DentalPoses poses;
        for (OrvoModelInstance* model : dentalManager().instances()) {
            poses.positions << model->getPosition();
            poses.rotations << model->getAttitude();
        }
        return poses;
    }
    bool sameBytes(const DentalPoses& other) const
    {
        return positions.size() == other.positions.size() && rotations.size() == other.rotations.size() &&
               std::memcmp(positions.constData(), other.positions.constData(),
                           sizeof(QVector3D) * std::size_t(positions.size())) == 0 &&
               std::memcmp(rotations.constData(), other.rotations.constData(),
                           sizeof(QQuaternion) * std::size_t(rotations.size())) == 0;
    }
};

class DentalLayoutEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        const QStringList files = {
            writeFile(dir, QStringLiteral("a25.stl"), binaryStl(archMesh(25, false).facets())),
            writeFile(dir, QStringLiteral("a70.stl"), binaryStl(archMesh(70, false).facets())),
            writeFile(dir, QStringLiteral("a-120.stl"), binaryStl(archMesh(-120, true).facets()))};
        window = OrvoStartup::startMainWindow(nullptr, files);
        ASSERT_TRUE(waitFor([&] { return models() == files.size() && idle(); })) << "the files arrive";
        ASSERT_TRUE(workspace()->worldView()) << "a GL display gives the real view";
        undo()->clear();
    }
    QUndoStack* undo() const { return workspace()->undoStack(); }
    OrvoDentalWin* panel() const { return workspace()->dentalPanel(); }
};

TEST_F(DentalLayoutEndToEnd, LyingIsOneStepThatUndoTakesBackAndApplyRepeats)
{
    const DentalPoses before = DentalPoses::ofScene();
    ASSERT_TRUE(panel()->lyingButton()->isChecked());
    panel()->applyButton()->click();
    ASSERT_EQ(undo()->count(), 1);
    EXPECT_EQ(workspace()->dentalArranger()->recognisedFlags(), QVector<int>({0, 0, 0})) << "three arches";
    const DentalPoses after = DentalPoses::ofScene();
    EXPECT_FALSE(after.sameBytes(before));
    for (OrvoModelInstance* model : dentalManager().instances())
        EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-3f) << "on the tray";
    EXPECT_EQ(dentalManager().selectedInstances().size(), 3) << "all selected after the layout";

    undo()->undo();
    EXPECT_TRUE(DentalPoses::ofScene().sameBytes(before)) << "one undo restores every pose";
    panel()->applyButton()->click();
    EXPECT_TRUE(DentalPoses::ofScene().sameBytes(after)) << "the same poses again";
}

TEST_F(DentalLayoutEndToEnd, UprightTiltsEveryModelBackByTwentyDegrees)
{
    panel()->uprightButton()->click();
    panel()->applyButton()->click();
    ASSERT_EQ(undo()->count(), 1);
    for (OrvoModelInstance* model : dentalManager().instances()) {
        // Stood up, then tilted about x: the model's up axis lies 20 degrees
        // off the tray's y axis, in the y-z plane.
        const QVector3D up = model->getAttitude().rotatedVector(QVector3D(0, 0, 1));
        EXPECT_NEAR(up.x(), 0.0f, 1e-3f);
        EXPECT_NEAR(std::abs(up.z()), std::sin(20.0 * M_PI / 180.0), 2e-3);
        EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-3f);
    }
}

}  // namespace
