#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoGumLineInstance.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QVector3D>

class OrvoModelInstance;
class QOpenGLContext;

using spGumLineInstanceList = QSharedPointer<QList<spOrvoGumLineInstance>>;

// Owns the sets of reference points picked on models: one group and one
// list of sets per model, the groups under the root group the view gives
// it. New points go to the current set; a press may pick and drag a point of
// the selected sets. GUI thread only, as the sets are drawn.
class OrvoGumLineManager : public QObject
{
    Q_OBJECT

public:
    using LineList = QList<spOrvoGumLineInstance>;
    // The plane through three points.
    static constexpr int kLinePoints = 3;
    // A press catches a point closer than this, in mm.
    static constexpr double kPickRadius = 2.0;

    explicit OrvoGumLineManager(QObject* parent = nullptr);
    ~OrvoGumLineManager() override;

    // Takes a model's group out of the root group and forgets the model.
    virtual void removeNode(OrvoModelInstance* model);

    void setRootGroup(const spOrvoGroup& root) { m_rootGroup = root; }
    const spOrvoGroup& rootGroup() const { return m_rootGroup; }

    // Every point added since the last reset, also where the set dropped a
    // repeat; the normals and tags of every point ever added.
    const QList<QVector3D>& pickedPoints() const { return m_points; }
    const QList<QVector3D>& pickedNormals() const { return m_normals; }
    const QList<float>& tags() const { return m_tags; }

    // The model the points are placed on (not owned).
    void setInstance(OrvoModelInstance* instance) { m_instance = instance; }
    OrvoModelInstance* instance() const { return m_instance; }
    // The normal of the plane through the three points, as the view last
    // worked it out.
    void setPlaneNormal(const QVector3D& normal) { m_planeNormal = normal; }
    const QVector3D& planeNormal() const { return m_planeNormal; }

    // Adds a point to the current set, making the set (in the model's group)
    // when there is none; onlyExisting adds only to a current set that has
    // points. The context is not needed: the sets upload their points when
    // drawn.
    void addPoint(OrvoModelInstance* model, const QVector3D& point, const QVector3D& normal, float tag,
                  QOpenGLContext* context, bool onlyExisting);
    // Moves the point pickControlPoint remembered in the selected sets and
    // copies that set's points into pickedPoints; nothing without one.
    void movePickedPoint(const QVector3D& point, const QVector3D& normal);
    // Sets pickedPoints()[index] and remembers it as picked; points 0..2
    // also move in the picked selected set. An index past pickedPoints() is
    // ignored.
    void setControlPoint(int index, const QVector3D& point);
    // Ends the picking: pickedPoints() and the current set's points empty,
    // its attitude is reset; the set stays current, so later points go into
    // it.
    void resetEdit();

    // The set new points go to; none until the first point.
    const spOrvoGumLineInstance& currentLine() const { return m_currentLine; }
    // The selected sets, those a press may pick a point of.
    const LineList& lines() const { return m_lines; }
    // The sets and the group of a model; empty and null for a model without.
    LineList linesOf(OrvoModelInstance* model) const;
    spOrvoGroup groupOf(OrvoModelInstance* model) const { return m_groups.value(model); }

    // The selected sets become the current set alone (none without one).
    void selectInstance();
    // In each set the last point (not the nearest) within 2 mm of the point,
    // and of those the nearest over the sets in order; false, with both
    // remembered indices -1, when no set has one.
    bool pickControlPoint(const LineList& lines, const QVector3D& point);
    int pickedPointIndex() const { return m_pickedPoint; }
    int pickedLineIndex() const { return m_pickedLine; }

private:
    spOrvoGumLineInstance createSetFor(OrvoModelInstance* model);
    void recolour();

    QHash<OrvoModelInstance*, spOrvoGroup> m_groups;
    QHash<OrvoModelInstance*, spGumLineInstanceList> m_lists;
    spOrvoGroup m_rootGroup;
    spOrvoGumLineInstance m_currentLine;
    LineList m_lines;
    int m_pickedPoint = -1;
    int m_pickedLine = -1;
    QList<QVector3D> m_points;
    QList<QVector3D> m_normals;
    QList<float> m_tags;
    OrvoModelInstance* m_instance = nullptr;
    QVector3D m_planeNormal{0.0f, 0.0f, -1.0f};
};
