#pragma once

#include "instances/OrvoModelInstanceManager.h"

#include <QPointer>
#include <QWidget>

// Asks the widget for a repaint whenever a manager wants one.
class WorldViewDrawCallBack : public OrvoModelInstanceManager::RequestDrawCallBack
{
public:
    explicit WorldViewDrawCallBack(QWidget* widget);
    void requestDraw() override;

private:
    QPointer<QWidget> m_widget;
};
