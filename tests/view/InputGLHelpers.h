#pragma once

#include "RecordingSupportManager.h"
#include "WorldViewGLHelpers.h"

#include <QPoint>
#include <QVector3D>

class OrvoSupportManager;

// A shown tray view seen from straight above for input tests: the events
// go to the view as Qt delivers them, the real instance manager changes the
// models, and a recording support manager stands in for the support editor.
class InputViewFixture : public ShownWorldViewFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera turned to the preset angles, no pan; a frame brings the
    // window matrix up to date.
    void lookFrom(const QVector3D& angles);
    // A placed box, nothing selected.
    QSharedPointer<OrvoModelInstance> box(const QVector3D& lo, const QVector3D& hi);
    // The widget point whose pixel centre lies nearest the scene point.
    QPoint widgetPointOf(const QVector3D& scene) const;

    // A pointer move with no button held (Qt delivers it as the view
    // tracks the mouse).
    void hoverAt(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Press at from, moves in steps of at most `step` pixels to to, release.
    void drag(const QPoint& from, const QPoint& to, int step = 10, Qt::MouseButton button = Qt::LeftButton);
    void pressAt(const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
    void moveTo(const QPoint& at);
    void releaseAt(const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
    // Undoes every step after the given index.
    void undoTo(int index);

    RecordingSupportManager supports;
    OrvoSupportManager* realSupports = nullptr;
};
