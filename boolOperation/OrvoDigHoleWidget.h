#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

// The dig-hole panel: the shape, size and depth of the hole tool and whether
// the material the hole removes becomes a model of its own. It holds no
// geometry; the dig-hole tool listens to its signals.
class OrvoDigHoleWidget : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoDigHoleWidget(QWidget* parent = nullptr);

    static constexpr double kStartSize = 3.0;
    static constexpr double kStartDepth = 4.0;

    // The depth the box last reported (the tool reads it on a size change).
    double depth() const { return m_depth; }
    double size() const { return m_size; }
    void retranslateUi();

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }
    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;

Q_SIGNALS:
    void sig_size_changed(double size);
    void sig_depth_changed(double depth);
    void sig_shape_changed(int shape);
    void sig_save_changed(bool keepPlug);
    void sig_view_hide();
    void hideModel();

private Q_SLOTS:
    void on__sizeSpin_valueChanged(double size);
    void on__depthSpin_valueChanged(double depth);
    void on__shapeComb_activated(int index);
    void on__saveHoleCheckBox_stateChanged(int state);

private:
    void buildForm();
    void setControlsEnabled(bool enabled);

    QCheckBox* m_keep = nullptr;
    QLabel* m_shapeLabel = nullptr;
    QComboBox* m_shape = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QDoubleSpinBox* m_sizeBox = nullptr;
    QLabel* m_depthLabel = nullptr;
    QDoubleSpinBox* m_depthBox = nullptr;
    double m_size = kStartSize;
    double m_depth = kStartDepth;
};
