/*
 * Keeps the grabbed point under the cursor: press stores its offset from the window's corner, move
 * subtracts it.
 */
#include "app/OrvoFramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

void OrvoFramelessDrag::press(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_offset = event->globalPosition().toPoint() - window->pos();
    event->accept();
}

void OrvoFramelessDrag::move(QWidget* window, QMouseEvent* event)
{
    // Holding a second button pauses the move without ending the drag.
    if (!m_dragging || event->buttons() != Qt::LeftButton)
        return;
    window->move(event->globalPosition().toPoint() - m_offset);
    event->accept();
}

void OrvoFramelessDrag::release()
{
    m_dragging = false;
}
