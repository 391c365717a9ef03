// The font panel: what each control sends, and what it refuses.
#include "common/CaseNames.h"

#include "dental/OrvoFontWidget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FontPanel : public ::testing::Test
{
protected:
    // The spies attach to a finished panel, so the panel has to be declared before them: members
    // are built in declaration order. Signals sent while the panel is being built are not counted.
    FontPanel() : sent(&panel, &OrvoFontWidget::changeFontProperty), radio(&panel, &OrvoFontWidget::sendRadioCheck) {}

    // Reads the latest settings sent. It needs at least one recorded signal, since last() on an
    // empty list is not allowed.
    OrvoFontProperty last() const { return sent.last().at(0).value<OrvoFontProperty>(); }
    QLineEdit* edit() const { return panel.findChild<QLineEdit*>(QStringLiteral("fontContentEdit")); }

    OrvoFontWidget panel{nullptr};
    QSignalSpy sent;
    QSignalSpy radio;
};

TEST_F(FontPanel, StartsWithTheDefaultsAndSendsThemWhenAsked)
{
    panel.sendFontProperty();
    ASSERT_EQ(sent.count(), 1);
    const OrvoFontProperty p = last();
    EXPECT_EQ(p.fontFile, "simhei.ttf");
    EXPECT_TRUE(p.text.isEmpty());
    EXPECT_FLOAT_EQ(p.size, 1.0f);
    EXPECT_FLOAT_EQ(p.thickness, 4.0f);
    EXPECT_FLOAT_EQ(p.depth, 1.5f);
    EXPECT_EQ(p.extra, 0.0f);
    EXPECT_EQ(panel.size(), QSize(OrvoFontWidget::kWidth, OrvoFontWidget::kHeight));
}

TEST_F(FontPanel, EveryKeystrokeSendsOnceAndASpaceIsRefused)
{
    QTest::keyClicks(edit(), QStringLiteral("KE"));
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(last().text, "KE");
    // The refused key must leave the text alone and also send nothing, so the count stays at 2.
    QTest::keyClick(edit(), Qt::Key_Space);
    EXPECT_EQ(sent.count(), 2) << "no white space";
    EXPECT_EQ(edit()->text(), "KE");
    // Clearing is one change for the whole text, so it sends once, not once for each letter.
    edit()->clear();
    EXPECT_EQ(sent.count(), 3);
    EXPECT_TRUE(last().text.isEmpty());
}

TEST_F(FontPanel, FontChoiceSendsTheLowerCaseFileName)
{
    auto* fonts = panel.findChild<QComboBox*>();
    ASSERT_EQ(fonts->count(), 4);
    // The list shows the name in capitals; the panel sends it in lower case with .ttf added.
    fonts->setCurrentText(QStringLiteral("STCAIYUN"));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(last().fontFile, "stcaiyun.ttf");
}

TEST_F(FontPanel, SpinBoxesKeepTheirRangesAndSteps)
{
    const QList<QDoubleSpinBox*> boxes = panel.findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(boxes.size(), 2);
    // The boxes are told apart by the order in which the panel holds them, thickness before size;
    // changing that order would swap the two here.
    QDoubleSpinBox* thickness = boxes[0];
    QDoubleSpinBox* size = boxes[1];
    size->setValue(80.0);
    EXPECT_FLOAT_EQ(last().size, 50.0f);
    // 0 is raised to the minimum of 0.1, and one step of 0.1 then gives 0.2.
    size->setValue(0.0);
    EXPECT_FLOAT_EQ(last().size, 0.1f);
    size->stepBy(1);
    EXPECT_FLOAT_EQ(last().size, 0.2f);
    thickness->setValue(0.1);
    EXPECT_FLOAT_EQ(last().thickness, 0.5f);
    // The thickness moves in whole steps from wherever it stands: 0.5 + 1 = 1.5, with no rounding
    // to 2.
    thickness->stepBy(1);
    EXPECT_FLOAT_EQ(last().thickness, 1.5f);
    thickness->setValue(25.0);
    EXPECT_FLOAT_EQ(last().thickness, 20.0f);
}

TEST_F(FontPanel, SunkenAndBulgeSendTheirChoiceThenTheSettings)
{
    auto radios = panel.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    QStringList order;
    QObject::connect(&panel, &OrvoFontWidget::sendRadioCheck, [&](bool unite) { order << (unite ? "bulge" : "sunken"); });
    QObject::connect(&panel, &OrvoFontWidget::changeFontProperty, [&] { order << "settings"; });
    // The second radio is sunken and the first is bulge. Each click must give exactly one choice
    // and one settings signal; the button that loses its check must not send another pair.
    radios[1]->click();
    radios[0]->click();
    EXPECT_EQ(order.join(' ').toStdString(), "sunken settings bulge settings");
}

}  // namespace
