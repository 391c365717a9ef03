// The first start: the real main window, built by the start-up code from a
// settings folder without a printer choice, works for the device type its job
// panel shows, in the tray, the height limit of a slice and its estimate.
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoTrayExtents.h"
#include "slicing/OrvoPrintTimeEstimator.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"
#include "view/OrvoTraySettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& instanceManager()
{
    return OrvoModelInstanceManager::instance();
}

// hh:mm:ss as the result text shows it.
QString clock(int seconds)
{
    // 3725 seconds become 01:02:05. Hours do not wrap at 24, and two digits is only the least
    // width.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString lineValue(const QString& text, const QString& label)
{
    // The label is escaped so that its characters match literally, and the capture stops at the
    // line's end: "Layers: 380" gives "380". A label that does not occur gives an empty string,
    // which fails the comparisons below.
    const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral("\\s*([^\\n]*)"));
    return line.match(text).captured(1).trimmed();
}

class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestEnvironment::hasGlDisplay())
            GTEST_SKIP() << "needs a display";
        // What the start-up code sets before the window exists, and no stored choice.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        QSettings().remove(QStringLiteral("PrinterSetting"));
        // Each message box gets an answer at once, so none of them waits for a user and stalls the
        // test.
        OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 3; });
        dir = TestEnvironment::makeTempDir(QStringLiteral("first-start"));
    }

    void TearDown() override
    {
        OrvoMessageBox::setAnswerProvider({});
        // The window is null when the test was skipped or failed before the start. The models go
        // first and the dirty mark after them, so neither is left for the next test.
        if (window) {
            instanceManager().removeInstances(instanceManager().instanceRecordList());
            OrvoSceneInfoManager::instance()->clearDirty();
        }
        window.reset();
        // Removed once more after the window is gone, so that a choice stored during its life or
        // its closing does not reach a later first start.
        QSettings().remove(QStringLiteral("PrinterSetting"));
    }

    QString dir;
    std::unique_ptr<OrvoMainWindow> window;
};

TEST_F(FirstStart, SlicesForTheDeviceTypeThePanelShows)
{
    // 190 mm: above the 180 mm of "TOLK", below the 200 mm of the first type listed.
    const QString tall =
        writeFile(dir, QStringLiteral("tall.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(10, 10, 190))));
    window = OrvoStartup::startMainWindow(nullptr, {tall});
    OrvoMainWidget* workspace = window->mainWidget();
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return instanceManager().instanceRecordList().size() == 1 && !workspace->jobUiStates()->jobRunning(); },
        60000));
    RightTools* panel = workspace->jobPanel();
    RightToolsUi* form = panel->form();
    const QString shown = form->comboBox_deviceType->currentText();
    ASSERT_EQ(form->comboBox_deviceType->currentIndex(), 0);
    // Were the first type also the start-up default, the checks below would pass even if the
    // panel's choice never took effect.
    ASSERT_NE(shown, QStringLiteral("TOLK")) << "the first type listed is another than the start-up default";
    EXPECT_EQ(currentPrinterType()->printerType(), shown);

    const OrvoPrinterProperty printer = OrvoPrinterConfigManager::instance()->getPrinterProperty(shown);
    // The expected tray is worked out from the shown type's own screen size and build area,
    // independently of what the window has set.
    const OrvoTrayExtents expectedTray =
        OrvoTraySettings::forPrinter(shown, OrvoCurrentPrinterType::printerScreenSize(shown), 0, printer.buildArea())
            .extents();
    EXPECT_EQ(trayExtents().width, expectedTray.width);
    EXPECT_EQ(trayExtents().depth, expectedTray.depth);
    EXPECT_EQ(trayExtents().height, expectedTray.height);

    ASSERT_GE(form->comboBox_profile->currentIndex(), 0);
    // The spy must exist before the click, or a signal sent early would be missed and the wait
    // would run out.
    QSignalSpy sliced(panel, &RightTools::updateUI_afterSlicing);
    form->pushButton_slice->click();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !sliced.isEmpty(); }, 120000));
    ASSERT_TRUE(sliced.first().first().toBool());

    const Profile& profile = panel->currentProfile();
    // The cut ends at the model's top or at the printer's height, whichever is lower, so a type of
    // 180 mm would give a smaller count than one of 200 mm.
    const double top = std::min(190.0, double(printer.z));
    int layers = 0;
    // A layer counts when its middle lies below the top. With a thickness of 0.5 and a top of 190
    // the middles run from 0.25 to 189.75, which makes 380 layers; a top of 180 would make 360.
    // The thickness must be positive for the loop to end.
    for (double z = profile.thickness / 2.0; top > z; z += profile.thickness)
        ++layers;
    const QString text = form->label_rlt->text();
    EXPECT_EQ(lineValue(text, QStringLiteral("Layers:")), QString::number(layers)) << "cut at the shown type's height";
    // The estimate is recomputed with the shown type and the layer count from above, so either one
    // being wrong in the panel would show here.
    EXPECT_EQ(lineValue(text, QStringLiteral("Estimated Time:")),
              clock(OrvoPrintTimeEstimator::printTime(profile, shown, layers)));
}

}  // namespace
