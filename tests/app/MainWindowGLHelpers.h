#pragma once

#include "app/OrvoMainWindow.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class OrvoMainWidget;
class OrvoWorldView;

// The real main window of a test, built by the start-up code, on a real
// display and the built-in TOLK printer; every prompt is answered No. The
// models go and the window closes after each test.
class MainWindowGLFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    OrvoMainWidget* workspace() const;
    bool idle() const;
    int models() const;
    // A settled frame of the 3D view: drawn twice, after any camera move.
    QImage frame();

    OrvoWorldView* view() const;
    // The widget point whose pixel holds the scene point.
    QPoint widgetPointOf(const QVector3D& scene) const;
    // A pointer move with no button held, as the view tracks the mouse.
    void hoverAt(const QPoint& at);
    // From now on every prompt is answered so and its label texts, joined
    // by '|', are kept in boxes.
    void recordBoxes(int answer);

    static bool waitFor(const std::function<bool()>& done, int ms = 60000);

    QString dir;
    std::unique_ptr<OrvoMainWindow> window;
    QStringList boxes;
};
