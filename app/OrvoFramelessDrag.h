#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window while it is dragged with the left button alone on
// a place that no child widget takes. The dialogs call it from their mouse
// handlers.
class OrvoFramelessDrag
{
public:
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release();
    bool dragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    QPoint m_offset;
};
