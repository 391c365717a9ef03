/*
 * Paints a dark inset panel with the style-sheet look on top, and accepts the mouse events so that
 * they end here instead of going on to the parent widget.
 */
#include "core/OrvoWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

OrvoWidget::OrvoWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(50, 50);
}

OrvoWidget::~OrvoWidget() = default;

void OrvoWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void OrvoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void OrvoWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void OrvoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(51, 51, 51, 255));
    // The margin is 12 on each side: at the minimum size of 50 x 50 the panel is still 26 x 26.
    painter.drawRect(12, 12, width() - 24, height() - 24);
    // A QWidget subclass draws its style-sheet background itself.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
