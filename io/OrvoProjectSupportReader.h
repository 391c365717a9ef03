#pragma once

#include "scene/OrvoSupportPoint.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector3D>

// Rebuilds the support-point records of one project object from its
// `support` and `foundation` elements, then links the chains by index.
class OrvoProjectSupportReader
{
public:
    // The values of one `support` element, as read.
    struct Support
    {
        QVector3D topPoint, bottomPoint, topNormal, bottomNormal;
        int headType = 5;
        int type = 0;
        int index = -1;
        int next = -1;
        int index1 = -1;
        int index2 = -1;
        float lengthTop = 0.0f;
        float lengthBottom = 0.0f;
        float penetrationTop = 0.0f;
        float radiusTop = 0.0f;
        float radiusMid = 0.0f;
        bool hasAttachShape = false;
        QString attachMid;
        QString attachBottom;
    };

    // The values of one `foundation` element.
    struct Foundation
    {
        bool hasInfo = false;
        int baseType = 4;
        float thickness = 0.5f;
        float diameter = 1.0f;
        QList<QVector3D> outline;
    };

    // A `supports` element begins: bars without index are numbered anew.
    void beginSupports() { m_madeUpIndex = kFirstMadeUpIndex; }
    void addSupport(const Support& s);
    void addFoundation(Foundation f);
    // Links the chains and bars; returns the records in reading order.
    QList<spOrvoSupportPoint> link();

    // Links dropped because they would close a loop of chains or end on
    // something other than a column.
    int droppedLinks() const { return m_droppedLinks; }
    const QList<spOrvoSupportPoint>& records() const { return m_records; }

    // The base types a project can hold; higher ones read as the highest.
    static constexpr int kMaxBaseType = 4;
    // Lengths at or below this are no part at all.
    static constexpr float kMinPartLength = 0.0001f;
    // A head whose lower end lies this close to the tray plane stands on it.
    static constexpr float kOnTray = 1.0e-5f;

private:
    static constexpr int kFirstMadeUpIndex = 9999999;

    spOrvoSupportPoint append(int type, int shape);
    void addBar(const Support& s, int bodyShape);
    void addChain(const Support& s, int bodyShape, int footShape, int partShape, float touch);
    spOrvoSupportPoint addHead(const Support& s, int partShape, float touch);
    void addBottom(const Support& s, const spOrvoSupportPoint& body, int footShape, int partShape, float touch);
    bool reaches(const spOrvoSupportPoint& from, const spOrvoSupportPoint& target) const;

    QList<spOrvoSupportPoint> m_records;
    QMap<int, spOrvoSupportPoint> m_byIndex;
    QMap<int, int> m_next;
    // Each bar's two ends in the order the file names them.
    QMap<int, QList<int>> m_barEnds;
    int m_madeUpIndex = kFirstMadeUpIndex;
    int m_droppedLinks = 0;
};
