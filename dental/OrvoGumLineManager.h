#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoGumLineInstance.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QVector3D>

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
    spOrvoGroup m_rootGroup;
    QList<QVector3D> m_pickedPoints;
    QList<QVector3D> m_pickedNormals;
    spOrvoGumLineInstance m_currentLine;
    LineList m_lines;
    int m_pickedPoint = -1;
    int m_pickedLine = -1;
};
