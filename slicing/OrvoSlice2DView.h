#pragma once

#include <QGraphicsView>
#include <QImage>

#include <functional>

class OrvoSliceImageItem;
class QGraphicsScene;

// The 2D view of the current layer image: fitted once, then zoomed by the
// wheel; a zoom far enough in asks for the detail image and far enough out
// for the general one again.
class OrvoSlice2DView : public QGraphicsView
{
    Q_OBJECT
public:
    // Detail types of showImage.
    enum DetailType { NoDetailChange = 0, EnterDetail = 1, LeaveDetail = 2 };
    static constexpr double MinimumUnitWidth = 0.05;
    static constexpr double MaximumUnitWidth = 2.01;
    static constexpr double WheelDivisor = 500.0;

    // The seam of the save dialog.
    using SaveFileProvider = std::function<QString(const QString& caption, const QString& filter)>;
    static void setSaveFileProvider(SaveFileProvider provider);

    explicit OrvoSlice2DView(QWidget* parent = nullptr);

    void showImage(const QImage& image, int type);
    // False when the zoom would leave the allowed scale.
    bool zoom(double factor);

    const QImage& image() const { return m_image; }
    bool isDetail() const { return m_detail; }
    double baseScale() const { return m_baseScale; }
    double currentScale() const { return m_currentScale; }
    // The view's horizontal scale.
    double horizontalScale() const;
    OrvoSliceImageItem* imageItem() const { return m_item; }

Q_SIGNALS:
    void changeDetailOrGeneral(bool detail);

public Q_SLOTS:
    void saveImage();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage m_image;
    int m_firstWidth = 0;
    int m_firstHeight = 0;
    int m_detailWidth = 0;
    int m_detailHeight = 0;
    bool m_fitPending = true;
    double m_baseScale = -1.0;
    double m_currentScale = -1.0;
    double m_detailEntryScale = -1.0;
    bool m_detail = false;
    double m_ratio = -1.0;
    QGraphicsScene* m_scene = nullptr;
    OrvoSliceImageItem* m_item = nullptr;
};
