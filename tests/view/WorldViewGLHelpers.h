#pragma once

#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A placed box [lo, hi] with one normal per face; the instance sits at the
// origin, so its vertices are its scene coordinates.
QSharedPointer<OrvoModelInstance> makeBoxInstance(const QVector3D& lo, const QVector3D& hi);

// A flat square [x0, x1] x [y0, y1] at height z, facing +Z or -Z.
QSharedPointer<OrvoModelInstance> makeQuadInstance(float x0, float y0, float x1, float y1, float z, bool facingUp);

// The window-pixel rectangle (top-down rows, as grabbed images have them)
// that the scene box [lo, hi] covers under the matrix.
QRect predictedRect(const QMatrix4x4& windowMatrix, const QVector3D& lo, const QVector3D& hi, int viewHeight);

// The smallest rectangle holding every pixel that passes the test; empty when none does.
QRect rectOf(const QImage& image, const std::function<bool(const QColor&)>& test);

// Lit model colour rather than the grey tray or background.
bool isModelColour(const QColor& c);

// The smallest rectangle holding every pixel that differs between the images.
QRect changedRect(const QImage& before, const QImage& after);

// A shown world view of 640 x 480 on the current display, its context made,
// on the built-in TOLK printer; the real instance manager with an undo stack.
class ShownWorldViewFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override;
    void TearDown() override;

    // Adds the instance through the manager, not placed, and leaves nothing selected.
    void place(const QSharedPointer<OrvoModelInstance>& instance);
    QImage frame();
    // The frame with the node hidden and the frame with it shown.
    QRect rectOfNode(OrvoNode& node);
    // Runs the event loop for at least the given time.
    static void runFor(int milliseconds);

    std::unique_ptr<OrvoWorldView> view;
    OrvoWorldViewPrivate* d = nullptr;
    QUndoStack undo;
};
