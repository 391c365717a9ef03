#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoGumLineInstance.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QVector3D>

class OrvoModelInstance;
class QOpenGLContext;

// Keeps the gum lines drawn on dental models; the lines hang under the root
// group the view gives it. The view picks their control points.
class OrvoGumLineManager : public QObject
{
    Q_OBJECT

public:
    using LineList = QList<spOrvoGumLineInstance>;

    explicit OrvoGumLineManager(QObject* parent = nullptr);
    ~OrvoGumLineManager() override;

    void setRootGroup(const spOrvoGroup& root) { m_rootGroup = root; }
    const spOrvoGroup& rootGroup() const { return m_rootGroup; }

    const QList<QVector3D>& pickedPoints() const { return m_pickedPoints; }
    const QList<QVector3D>& pickedNormals() const { return m_pickedNormals; }
    // Three points make a line; more are not taken.
    static constexpr int kLinePoints = 3;

    // The model whose points are being picked (not owned).
    void setInstance(OrvoModelInstance* instance) { m_instance = instance; }
    OrvoModelInstance* instance() const { return m_instance; }
    // The normal of the plane through the three points, as the view last
    // worked it out.
    void setPlaneNormal(const QVector3D& normal) { m_planeNormal = normal; }
    const QVector3D& planeNormal() const { return m_planeNormal; }

    // Adds a point picked on the model; the third makes the current line
    // through the three. The context and the kind are for the curve drawn
    // over the model, which is not built yet.
    void createGumLine(OrvoModelInstance* instance, const QVector3D& point, const QVector3D& normal,
                       unsigned triangle, QOpenGLContext* context, int kind);
    // Moves the control point pickControlPoint remembered; nothing without one.
    void movePickedPoint(OrvoModelInstance* instance, const QVector3D& point, const QVector3D& normal);
    // Sets point 0..2 of the current line; an index past its points is ignored.
    void setControlPoint(int index, const QVector3D& point);
    // Ends the picking: the edited line loses its points and its turn, and
    // the next point picked starts afresh.
    void resetEdit();

    // The line being drawn or edited; none until one is made.
    const spOrvoGumLineInstance& currentLine() const { return m_currentLine; }
    void setCurrentLine(const spOrvoGumLineInstance& line) { m_currentLine = line; }
    // The lines a press may pick a control point of.
    const LineList& lines() const { return m_lines; }

    // The line list becomes the current line alone (empty without one).
    void selectInstance();
    // Remembers the line and point of the control point nearest the point,
    // among the points within 2 mm of it (each line's own search); false,
    // with both remembered indices -1, when no line has one.
    bool pickControlPoint(const LineList& lines, const QVector3D& point);
    int pickedPointIndex() const { return m_pickedPoint; }
    int pickedLineIndex() const { return m_pickedLine; }

private:
    void setPickedPoint(int index, const QVector3D& point, const QVector3D& normal);

    spOrvoGroup m_rootGroup;
    OrvoModelInstance* m_instance = nullptr;
    QVector3D m_planeNormal{0.0f, 0.0f, -1.0f};
    QList<QVector3D> m_pickedPoints;
    QList<QVector3D> m_pickedNormals;
    spOrvoGumLineInstance m_currentLine;
    LineList m_lines;
    int m_pickedPoint = -1;
    int m_pickedLine = -1;
};
