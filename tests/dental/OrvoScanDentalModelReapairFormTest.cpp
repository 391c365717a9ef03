// The scan-repair panel's request: which plane goes out with Repair, and
// the heights it re-sends when the plane height changes.
#include "dental/OrvoScanDentalModelReapairForm.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>

#include <ostream>

namespace {

struct RepairCase
{
    const char* name;
    bool threePoints;
    bool planeReported;
    QVector3D normal;
    QVector3D point;
};

void PrintTo(const RepairCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepairRequest : public ::testing::TestWithParam<RepairCase>
{
};

TEST_P(RepairRequest, SendsThePlaneOfItsMode)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    form.setThreePointsMode(GetParam().threePoints);
    if (GetParam().planeReported)
        form.onSetPlaneNormalAndPoint(QVector3D(0, 1, 0), QVector3D(7, 8, 9));
    auto* repair = form.findChild<QPushButton*>(QStringLiteral("pushButton"));
    form.on_pushButton_enable(true);
    QSignalSpy asks(&form, &OrvoScanDentalModelReapairForm::reapairScanModel);
    repair->click();
    ASSERT_EQ(asks.count(), 1);
    EXPECT_EQ(asks.at(0).at(2).value<QVector3D>(), GetParam().normal);
    EXPECT_EQ(asks.at(0).at(3).value<QVector3D>(), GetParam().point);
    EXPECT_FALSE(repair->isEnabled()) << "one request until the view enables Repair again";
}

INSTANTIATE_TEST_SUITE_P(
    ScanRepair, RepairRequest,
    ::testing::Values(
        RepairCase{"ThreePointsReported", true, true, QVector3D(0, 1, 0), QVector3D(7, 8, 9)},
        RepairCase{"ThreePointsNothingReported", true, false, QVector3D(0, 0, 1), QVector3D(0, 0, 0)},
        RepairCase{"HorizontalIgnoresTheReportedPlane", false, true, QVector3D(0, 0, -1), QVector3D(0, 0, 0)}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

TEST(ScanRepairForm, NewPlaneHeightResendsTheBaseHeightAfterIt)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    QSignalSpy planes(&form, &OrvoScanDentalModelReapairForm::setPlanePosition);
    QSignalSpy bases(&form, &OrvoScanDentalModelReapairForm::setBaseHight);
    form.onSetPlanePos(2.5);
    ASSERT_EQ(planes.count(), 1);
    EXPECT_FLOAT_EQ(planes.at(0).at(0).toFloat(), 2.5f);
    ASSERT_EQ(bases.count(), 1);
    EXPECT_FLOAT_EQ(bases.at(0).at(0).toFloat(), float(OrvoScanDentalModelReapairForm::kDefaultBaseHeight));

    QSignalSpy asks(&form, &OrvoScanDentalModelReapairForm::reapairScanModel);
    form.on_pushButton_enable(true);
    form.on_pushButton_clicked();
    ASSERT_EQ(asks.count(), 1);
    EXPECT_FLOAT_EQ(asks.at(0).at(0).toFloat(), 2.5f) << "the repair uses the new plane height";
}

}  // namespace
