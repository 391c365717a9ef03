#pragma once

#include <QGraphicsItem>
#include <QImage>

// The layer image in the 2D view, painted from the image itself: only the
// part the view shows is sampled at each paint, where a pixmap would first
// convert the whole printer-sized layer on every layer switch.
class OrvoSliceImageItem : public QGraphicsItem
{
public:
    explicit OrvoSliceImageItem(QGraphicsItem* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QImage m_image;
};
