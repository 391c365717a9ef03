/*
 * Stands in for the support manager in view tests: an overridden operation appends its name to one
 * shared list instead of editing supports, so a test can check which calls a gesture caused and in
 * what order. The questions the view asks back are answered from public fields that the test sets
 * beforehand. Some operations also keep their arguments, and a later call overwrites what an
 * earlier one kept. Operations that are not overridden still run the real code.
 */
#pragma once

#include "supportedit/OrvoSupportManager.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <ostream>

// Failures name the calls rather than their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A support manager that writes down which of the view's operations reach
// it, in order, and answers the view's questions as the test sets them.
// Every other behaviour is the real manager's.
class RecordingSupportManager : public OrvoSupportManager
{
public:
    // One entry for each recorded call, oldest first. The two key setters include their argument
    // in the entry, so a test has to look for setAltPressed(true), not setAltPressed.
    QStringList calls;
    // Answers.
    int growing = 0;
    // What dragStartPoint() answers; null means that no part is given as the start. The pointer is
    // only handed back, never deleted here.
    OrvoSupportInstance* growTarget = nullptr;
    // Has two writers: the test may set it directly, and setAltPressed overwrites it, so
    // isAltPressed agrees with the latest of them.
    bool altHeld = false;
    // The result of dragPartOverModel. Set it to false to see what the view does when the manager
    // turns the drag down.
    bool turnsParts = true;
    QSet<OrvoSupportInstance*> selectedParts;
    // Arguments worth a look.
    QVector3D lastPoint;
    // Kept as the normal arrived. The overrides take it by non-const reference but leave it alone,
    // so the caller's normal is not changed.
    QVector3D lastNormal;
    bool lastOnTray = false;
    // Written by record() alone, null included. Calls that carry no part leave the previous one in
    // place, so check it right after the call of interest.
    OrvoSupportInstance* lastPart = nullptr;
    // Stays at -1 until the view sets a mode, which tells "never set" from mode 0.
    int mode = -1;

    // Matches whole entries only: counting "setShiftPressed" gives 0 even after both
    // setShiftPressed(true) and setShiftPressed(false).
    int count(const QString& name) const { return int(calls.count(name)); }
    // The calls of the gesture, without the state the view only stores.
    QStringList actions() const
    {
        // Mouse positions and operation modes are dropped and the rest keeps its order, so a test
        // can compare a whole gesture with a short list however many mouse moves it took.
        QStringList out;
        for (const QString& c : calls) {
            if (c != QLatin1String("setMousePosition") && c != QLatin1String("setOperationMode"))
                out.append(c);
        }
        return out;
    }
    // Empties the list only. The answers, the mode and the last arguments carry over into the next
    // part of a test.
    void clear() { calls.clear(); }

    void setOperationMode(int m) override
    {
        mode = m;
        calls << QStringLiteral("setOperationMode");
    }
    void setShiftPressed(bool pressed) override
    {
        calls << (pressed ? QStringLiteral("setShiftPressed(true)") : QStringLiteral("setShiftPressed(false)"));
    }
    void setAltPressed(bool pressed) override
    {
        altHeld = pressed;
        calls << (pressed ? QStringLiteral("setAltPressed(true)") : QStringLiteral("setAltPressed(false)"));
    }
    bool isAltPressed() const override { return altHeld; }
    void setMousePosition(const QPoint&) override { calls << QStringLiteral("setMousePosition"); }
    int dragState() const override { return growing; }
    OrvoSupportInstance* dragStartPoint() const override { return growTarget; }
    bool isSupportSelected(OrvoSupportInstance* part) const override { return selectedParts.contains(part); }
    void selectSupportInstance(OrvoSupportInstance* part) override { record("selectSupportInstance", part); }
    void capturePressedChain(OrvoSupportInstance* part) override { record("capturePressedChain", part); }
    void deselectAllSupports() override { calls << QStringLiteral("deselectAllSupports"); }
    void selectChainsInRubberBand(const QList<OrvoSupportInstance*>&) override
    {
        calls << QStringLiteral("selectChainsInRubberBand");
    }
    void pushBoxSelection() override { calls << QStringLiteral("pushBoxSelection"); }
    void clearDragState() override { calls << QStringLiteral("clearDragState"); }
    void onEndRefresh() override { calls << QStringLiteral("onEndRefresh"); }
    void onEndNoDragMouse() override { calls << QStringLiteral("onEndNoDragMouse"); }
    // Nothing is added to the scene. The point and the normal are kept for checking; the model and
    // the context are ignored.
    void addSupportAtPickedPoint(OrvoModelInstance*, const QVector3D& point, QVector3D& normal,
                                 QOpenGLContext*) override
    {
        lastPoint = point;
        lastNormal = normal;
        calls << QStringLiteral("addSupportAtPickedPoint");
    }
    bool dragPartOverModel(OrvoModelInstance*, const QVector3D& point, QVector3D& normal) override
    {
        lastPoint = point;
        lastNormal = normal;
        calls << QStringLiteral("dragPartOverModel");
        return turnsParts;
    }
    void dragSelectedSupports(const QVector3D& point, bool onTray) override
    {
        lastPoint = point;
        lastOnTray = onTray;
        calls << QStringLiteral("dragSelectedSupports");
    }
    void mapBracesToOtherEnds() override { calls << QStringLiteral("mapBracesToOtherEnds"); }
    void deleteOrMoveSelectedSupports(const QVector3D& point, const QVector3D& normal, bool,
                                      const QVector3D&) override
    {
        lastPoint = point;
        lastNormal = normal;
        calls << QStringLiteral("deleteOrMoveSelectedSupports");
    }
    // Keeps no argument, so lastPoint and lastNormal still hold those of an earlier call, such as
    // the last dragPartOverModel.
    void finishPartDrag(const QVector3D&, const QVector3D&, bool, const QVector3D&) override
    {
        calls << QStringLiteral("finishPartDrag");
    }
    void onDragingStart_GenSup_fromModel(OrvoModelInstance*, const QVector3D& point, QVector3D&) override
    {
        lastPoint = point;
        calls << QStringLiteral("onDragingStart_GenSup_fromModel");
    }
    void onDragingStart_GenSup_fromSupport(OrvoSupportInstance* part, const QVector3D&) override
    {
        record("onDragingStart_GenSup_fromSupport", part);
    }
    void onDragingStart_GenSup_fromTray(const QVector3D& point) override
    {
        lastPoint = point;
        calls << QStringLiteral("onDragingStart_GenSup_fromTray");
    }
    // Of the arguments only the part is kept. The point over the model is not, unlike in the tray
    // version below.
    void onDraging_GenSup_OnModel(OrvoModelInstance*, const QVector3D&, QVector3D&, OrvoSupportInstance* part,
                                  const QVector3D&) override
    {
        record("onDraging_GenSup_OnModel", part);
    }
    void onDraging_GenSup_OnTray(const QVector3D& point, bool onTray, OrvoSupportInstance* part,
                                 const QVector3D&) override
    {
        lastPoint = point;
        lastOnTray = onTray;
        record("onDraging_GenSup_OnTray", part);
    }
    void onDragingEnd_GenSup_OnModel(OrvoModelInstance*) override
    {
        calls << QStringLiteral("onDragingEnd_GenSup_OnModel");
    }
    // Keeps whether the drag ended on the tray but not where, so lastPoint is still that of the
    // last move.
    void onDragingEnd_GenSup_OnTray(const QVector3D&, bool onTray) override
    {
        lastOnTray = onTray;
        calls << QStringLiteral("onDragingEnd_GenSup_OnTray");
    }
    void onDragingEnd_GenSup_onSupport(OrvoSupportInstance* part, const QVector3D&) override
    {
        record("onDragingEnd_GenSup_onSupport", part);
    }
    void cancelGrowDrag() override { calls << QStringLiteral("cancelGrowDrag"); }
    void deleteSelectedSupports() override { calls << QStringLiteral("deleteSelectedSupports"); }
    void nudgeSelectedLeft() override { calls << QStringLiteral("nudgeSelectedLeft"); }
    void nudgeSelectedUp() override { calls << QStringLiteral("nudgeSelectedUp"); }
    void nudgeSelectedRight() override { calls << QStringLiteral("nudgeSelectedRight"); }
    void nudgeSelectedDown() override { calls << QStringLiteral("nudgeSelectedDown"); }

private:
    // Shared by the overrides whose part matters. The name comes in as a run-time pointer, so it
    // is converted here; QStringLiteral would need a literal.
    void record(const char* name, OrvoSupportInstance* part)
    {
        lastPart = part;
        calls << QString::fromLatin1(name);
    }
};
