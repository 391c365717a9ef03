#pragma once

#include <QWidget>

// Dark base panel. It swallows mouse presses, releases and moves so they never
// fall through to the 3D view underneath.
class OrvoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoWidget(QWidget* parent = nullptr);
    ~OrvoWidget() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
