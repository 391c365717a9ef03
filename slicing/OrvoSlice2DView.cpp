/*
 * Shows one layer image in a graphics scene and tracks the view scale to decide when a finer or
 * coarser image is wanted. The first image shown sets the general width, and a wider one counts as
 * detail. zoom() compares the scale with limits taken from the base and detail entry scales and
 * emits changeDetailOrGeneral; showImage() takes the new image with a type and rescales the view
 * by the width ratio. Both rest on the base scale, which the one-time fit in showImage() sets.
 */
#include "slicing/OrvoSlice2DView.h"

#include "slicing/OrvoSliceImageItem.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

OrvoSlice2DView::SaveFileProvider& slice2DSaveFileProvider()
{
    static OrvoSlice2DView::SaveFileProvider provider;
    return provider;
}

}  // namespace

void OrvoSlice2DView::setSaveFileProvider(SaveFileProvider provider)
{
    slice2DSaveFileProvider() = std::move(provider);
}

OrvoSlice2DView::OrvoSlice2DView(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_item(new OrvoSliceImageItem)
{
    // Only what is exposed is painted again.
    m_item->setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    // The scene takes ownership of the item here, and the view owns the scene as its parent, so
    // neither is deleted by hand.
    m_scene->addItem(m_item);
    setScene(m_scene);
    setCacheMode(QGraphicsView::CacheBackground);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

double OrvoSlice2DView::horizontalScale() const
{
    return transform().m11();
}

void OrvoSlice2DView::showImage(const QImage& image, int type)
{
    m_image = image;
    m_scene->setSceneRect(0, 0, image.width(), image.height());
    if (m_firstWidth == 0) {
        m_firstWidth = image.width();
        m_firstHeight = image.height();
        m_detail = false;
    } else if (image.width() > m_firstWidth) {
        m_detail = true;
        m_detailWidth = image.width();
        m_detailHeight = image.height();
        // A general width of 1000 and a detail width of 4000 give a ratio of 4. EnterDetail then
        // scales by 0.25, so the picture keeps its size on screen, and LeaveDetail scales by 4 to
        // undo it. The ratio outlives the detail image because LeaveDetail needs it.
        m_ratio = double(m_detailWidth) / double(m_firstWidth);
    } else {
        m_detail = false;
    }
    m_item->setImage(image);
    if (type == EnterDetail && m_ratio > 0.0) {
        scale(1.0 / m_ratio, 1.0 / m_ratio);
        centerOn(m_detailWidth * 0.5, m_detailHeight * 0.5);
    } else if (type == LeaveDetail && m_ratio > 0.0) {
        scale(m_ratio, m_ratio);
    }
    if (m_fitPending) {
        fitInView(m_item, Qt::KeepAspectRatio);
        m_fitPending = false;
        m_baseScale = horizontalScale();
    }
}

bool OrvoSlice2DView::zoom(double factor)
{
    // The limits are tested on a copy of the transform, so a refused zoom leaves the view
    // untouched.
    const double width = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (width < MinimumUnitWidth || width > MaximumUnitWidth)
        return false;
    scale(factor, factor);
    m_currentScale = horizontalScale();
    if (m_detail) {
        // Leaving at half the entry scale keeps small zoom steps from toggling the images. Entered
        // at 0.65 with a ratio of 4, the view stands at 0.1625 and leaves detail below 0.08125.
        if (m_currentScale < 0.5 * (m_detailEntryScale / m_ratio))
            Q_EMIT changeDetailOrGeneral(false);
    } else if (m_baseScale > 0.0 && m_currentScale > 3.0 * m_baseScale) {
        m_detailEntryScale = m_currentScale;
        Q_EMIT changeDetailOrGeneral(true);
    }
    return true;
}

void OrvoSlice2DView::wheelEvent(QWheelEvent* event)
{
    zoom(1.0 + event->angleDelta().y() / WheelDivisor);
    event->accept();
}

void OrvoSlice2DView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_baseScale > 0.0) {
        // The signal goes out before the reset: a directly connected slot may rescale the view
        // through showImage(), and the base scale set below must win over that.
        if (m_detail)
            Q_EMIT changeDetailOrGeneral(false);
        const QTransform t = transform();
        setTransform(QTransform(m_baseScale, t.m12(), t.m21(), m_baseScale, 0.0, 0.0));
        m_currentScale = m_baseScale;
    }
    event->accept();
}

void OrvoSlice2DView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    QAction* save = menu.addAction(tr("Save"));
    connect(save, &QAction::triggered, this, &OrvoSlice2DView::saveImage);
    menu.exec(event->globalPos());
}

void OrvoSlice2DView::saveImage()
{
    if (m_image.isNull())
        return;
    const QString caption = tr("Save");
    const QString filter = QStringLiteral("*.png");
    SaveFileProvider& provider = slice2DSaveFileProvider();
    const QString name =
        provider ? provider(caption, filter) : QFileDialog::getSaveFileName(nullptr, caption, QStringLiteral("."), filter);
    if (!name.isEmpty())
        m_image.save(name, "PNG");
}
