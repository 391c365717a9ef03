/*
 * Schedules repaints through a QPointer, so requests after the widget's destruction do nothing.
 */
#include "view/WorldViewDrawCallBack.h"

WorldViewDrawCallBack::WorldViewDrawCallBack(QWidget* widget) : m_widget(widget) {}

void WorldViewDrawCallBack::requestDraw()
{
    if (m_widget)
        m_widget->update();
}
