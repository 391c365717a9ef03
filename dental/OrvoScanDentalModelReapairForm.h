#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <QVector3D>

class QPushButton;

// Side panel of the scan-model repair: how the reference plane is given
// (three picked points or a horizontal plane at a height), the base height,
// and the Repair button that asks for the repair.
class OrvoScanDentalModelReapairForm : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    static constexpr double kDefaultBaseHeight = 6.0;
    static constexpr double kDefaultPlaneHeight = 0.1;

    explicit OrvoScanDentalModelReapairForm(QWidget* parent);
    ~OrvoScanDentalModelReapairForm() override;

    bool threePointsMode() const { return m_threePoints; }
    void setThreePointsMode(bool on) { m_threePoints = on; }

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void reapairScanModel(float z, float basehight, QVector3D norm, QVector3D point);
    void setPlanePosition(float z);
    void setBaseHight(float baseHight);
    // True: the plane is given by three points.
    void referencePlaneSet(bool threePoints);

public Q_SLOTS:
    void onScanDentalBtnDisable();
    void onSetPlanePos(double z);
    void onSetPlaneNormalAndPoint(QVector3D normal, QVector3D point);
    void on_pushButton_enable(bool enabled);
    void on_pushButton_clicked();
    void onSetReferencePlane(bool unused = false);
    void retranslate();

private:
    QPushButton* m_repair = nullptr;
    double m_planeHeight = kDefaultPlaneHeight;
    double m_baseHeight = kDefaultBaseHeight;
    QVector3D m_normal{0.0f, 0.0f, 1.0f};
    QVector3D m_point;
    bool m_threePoints = true;
};
