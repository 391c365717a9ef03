#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <QVector3D>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The cut panel: how the cut plane is placed (three picked points, or a
// plane placed by a click and edited by numbers), its position and turn, and
// the button that cuts. It computes nothing; its edits go out as signals.
class OrvoSpliteView : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoSpliteView(QWidget* parent = nullptr);

    // The Z box's lowest value: "not placed yet".
    static constexpr double kUnplacedDepth = 0.01;

    // Every box back to 0 (each reports the change), then sig_init.
    void resetValues();
    void setDepthRange(float minimum, float maximum);
    void retranslateUi();

    bool threePointMode() const { return m_threePoints; }
    bool pointsSet() const { return m_pointsSet; }

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }
    // While models are selected: Cut opens in plane mode or once the three
    // points are set.
    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;

Q_SIGNALS:
    void sig_topCheckBox_StateChanged(bool on);
    void sig_bottomCheckBox_StateChanged(bool on);
    void sig_x_valueChanged(float x);
    void sig_y_valueChanged(float y);
    void sig_depth_valueChanged(float z);
    void sig_attitu_valueChanged(int axis, float angle);
    void sig_spliteBtn_clicked();
    void sig_spliteView_reset();
    void hidePlane();
    void sig_init();
    void canSpliteModel(bool can);
    void clipPlaneSet(bool threePoints);

public Q_SLOTS:
    // Z first, then X and Y: the helper re-centres on Z and then takes X, Y.
    void onSetPlanePos2(QVector3D point);
    void onSpliteBtnDisable();
    void onSpliteBtnEnable(bool enable);
    void onSetClipPlane(bool set);

private Q_SLOTS:
    void on__top_stateChanged(int state);
    void on__bottom_stateChanged(int state);
    void on__splitBtn_clicked();
    void on_radioButton_clicked();
    void on_radioButton_2_clicked();
    void on_doubleSpinBox_pos_x_valueChanged(double value);
    void on_doubleSpinBox_pos_y_valueChanged(double value);
    void on_doubleSpinBox_pos_z_valueChanged(double value);
    void on_doubleSpinBox_x_axis_valueChanged(double value);
    void on_doubleSpinBox_y_axis_valueChanged(double value);
    void on_doubleSpinBox_z_axis_valueChanged(double value);

private:
    void buildForm();
    QDoubleSpinBox* addBox(const char* name, int x, int y, double minimum, double maximum);
    QLabel* addLabel(const char* name, int x, int y, int w, bool centred);
    void setBoxesEnabled(bool enabled);

    QPushButton* m_split = nullptr;
    QCheckBox* m_bottom = nullptr;
    QCheckBox* m_top = nullptr;
    QRadioButton* m_threePointButton = nullptr;
    QRadioButton* m_planeButton = nullptr;
    QLabel* m_labelX = nullptr;
    QLabel* m_labelY = nullptr;
    QLabel* m_labelZ = nullptr;
    QLabel* m_positionLabel = nullptr;
    QLabel* m_mmLabel = nullptr;
    QLabel* m_rotateLabel = nullptr;
    QLabel* m_degreeLabel = nullptr;
    QDoubleSpinBox* m_posX = nullptr;
    QDoubleSpinBox* m_posY = nullptr;
    QDoubleSpinBox* m_posZ = nullptr;
    QDoubleSpinBox* m_axisX = nullptr;
    QDoubleSpinBox* m_axisY = nullptr;
    QDoubleSpinBox* m_axisZ = nullptr;
    bool m_threePoints = false;
    bool m_pointsSet = false;
};
