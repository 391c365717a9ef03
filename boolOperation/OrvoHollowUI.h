#pragma once

#include "instances/OrvoUIDelegate.h"

#include <QWidget>

// The hollow panel: the wall thickness and the button that hollows. Only its
// signals and slots exist so far.
class OrvoHollowUI : public QWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoHollowUI(QWidget* parent = nullptr);

    void retranslateUi();

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void sigHollow(double thickness);
    void finishHollow(bool ok);

public Q_SLOTS:
    // The hollowing has ended: the panel reports it and closes.
    void on_hollow_finished();
};
