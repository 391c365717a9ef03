#pragma once

#include "instances/OrvoUIDelegate.h"

#include <QVector3D>
#include <QWidget>

// The cut panel: where the cutting plane stands and the button that cuts.
// Only its signals and slots exist so far.
class OrvoSpliteView : public QWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoSpliteView(QWidget* parent = nullptr);

    // Zeroes the position and axis fields.
    void resetValues();
    void retranslateUi();

    QVector3D planePosition() const { return m_planePosition; }
    bool splitEnabled() const { return m_splitEnabled; }

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void sig_init();
    void clipPlaneSet(bool set);
    void canSpliteModel(bool can);
    void sig_spliteView_reset();

public Q_SLOTS:
    void onSetPlanePos2(QVector3D point) { m_planePosition = point; }
    void onSpliteBtnDisable() { m_splitEnabled = false; }
    void onSpliteBtnEnable(bool enable) { m_splitEnabled = enable; }
    void onSetClipPlane(bool set);

private:
    QVector3D m_planePosition;
    bool m_splitEnabled = false;
};
