#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <QVector3D>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QMovie;
class QPushButton;
class QRadioButton;

// Side panel of the scan-model repair: how the reference plane is given
// (three points picked on the model, or a horizontal plane at height Z), the
// base height, and the Repair button that asks for the repair. A picture
// shows how the chosen mode works.
class OrvoScanDentalModelReapairForm : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    static constexpr double kDefaultBaseHeight = 6.0;
    static constexpr double kDefaultPlaneHeight = 0.1;
    static constexpr int kPanelKind = 13;

    explicit OrvoScanDentalModelReapairForm(QWidget* parent);
    ~OrvoScanDentalModelReapairForm() override;

    int panelType() const { return kPanelKind; }

    bool threePointsMode() const { return m_threePoints; }
    // Chooses the mode as a click on its radio button does.
    void setThreePointsMode(bool on);
    double planeHeight() const { return m_planeHeight; }
    double baseHeight() const { return m_baseHeight; }
    // The animation the picture plays in the current mode.
    QMovie* currentMovie() const;

    // The scene has models / is empty; the selection is set / cleared.
    void enablePanel() override;
    void disablePanel() override;
    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;

Q_SIGNALS:
    void reapairScanModel(float z, float basehight, QVector3D norm, QVector3D point);
    void setPlanePosition(float z);
    void setBaseHight(float baseHight);
    // True: the plane is given by three points.
    void referencePlaneSet(bool threePoints);

public Q_SLOTS:
    void on_radioButton_clicked();
    void on_radioButton_2_clicked();
    void on_doubleSpinBox_valueChanged(double x);
    void on_doubleSpinBox_2_valueChanged(double x);
    void on_pushButton_clicked();
    void onScanDentalBtnDisable();
    void onSetPlanePos(double z);
    void onSetPlaneNormalAndPoint(QVector3D normal, QVector3D point);
    void onSetReferencePlane(bool unused = false);
    void on_pushButton_enable(bool enabled);
    void retranslateUi();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    void buildSpinBoxes();
    QMovie* makeMovie(const QString& file);
    void showMovie(QMovie* movie);
    bool modelsSelected() const;

    QButtonGroup* m_buttonGroup = nullptr;
    QRadioButton* m_threePointsButton = nullptr;
    QRadioButton* m_horizontalButton = nullptr;
    QLabel* m_baseLabel = nullptr;
    QDoubleSpinBox* m_baseBox = nullptr;
    QLabel* m_zLabel = nullptr;
    QDoubleSpinBox* m_zBox = nullptr;
    QLabel* m_picture = nullptr;
    QPushButton* m_repair = nullptr;
    QMovie* m_horizontalMovie = nullptr;
    QMovie* m_threePointsMovie = nullptr;
    double m_planeHeight = kDefaultPlaneHeight;
    double m_baseHeight = kDefaultBaseHeight;
    QVector3D m_normal{0.0f, 0.0f, 1.0f};
    QVector3D m_point;
    bool m_threePoints = true;
};
