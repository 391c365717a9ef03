/*
 * Draws the exposed part of a QImage with one scene unit per pixel and the top left corner at the
 * origin.
 */
#include "slicing/OrvoSliceImageItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

OrvoSliceImageItem::OrvoSliceImageItem(QGraphicsItem* parent) : QGraphicsItem(parent) {}

void OrvoSliceImageItem::setImage(const QImage& image)
{
    // boundingRect() follows m_image, so the scene must be told before the image is replaced,
    // while the old bounds still hold.
    if (image.size() != m_image.size())
        prepareGeometryChange();
    m_image = image;
    update();
}

QRectF OrvoSliceImageItem::boundingRect() const
{
    return QRectF(QPointF(0.0, 0.0), QSizeF(m_image.size()));
}

void OrvoSliceImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (m_image.isNull())
        return;
    // Pixels stay sharp at any zoom, as a pixmap drawn without smoothing.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF exposed = option->exposedRect.isEmpty() ? boundingRect() : option->exposedRect & boundingRect();
    // The rectangle is rounded outwards so that partly exposed pixels are drawn whole: 10.4 to
    // 20.2 becomes 10 to 21.
    const QRect source = exposed.toAlignedRect() & m_image.rect();
    if (source.isEmpty())
        return;
    painter->drawImage(QRectF(source), m_image, QRectF(source));
}
