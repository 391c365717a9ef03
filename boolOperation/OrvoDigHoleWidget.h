#pragma once

#include "instances/OrvoUIDelegate.h"

#include <QWidget>

// The dig-hole panel: the shape, size and depth of the hole and whether the
// removed plug is kept. Only its signals exist so far.
class OrvoDigHoleWidget : public QWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoDigHoleWidget(QWidget* parent = nullptr);

    double depth() const { return m_depth; }
    void retranslateUi();

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void sig_size_changed(double size);
    void sig_depth_changed(double depth);
    void sig_shape_changed(int shape);
    void sig_save_changed(bool keepPlug);
    void sig_view_hide();
    void hideModel();

private:
    double m_depth = 4.0;
};
