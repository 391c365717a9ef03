#pragma once

#include "app/OrvoMainWindow.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class OrvoMainWidget;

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

    static bool waitFor(const std::function<bool()>& done, int ms = 60000);

    QString dir;
    std::unique_ptr<OrvoMainWindow> window;
};
