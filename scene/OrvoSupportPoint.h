#pragma once

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QWeakPointer>

class OrvoSupportInstance;

// The planned form of one support part; every part node keeps the record it
// was built from. Links run upward through shared pointers (a record keeps the
// parts above it alive) and downward through weak ones.
struct OrvoSupportPoint
{
    // Part codes of `type`.
    enum Type {
        NoType = 0,
        TopTouch = 1,
        TopHead = 2,
        TopJoint = 3,
        Body = 4,
        Foot = 5,
        BottomJoint = 6,
        BottomHead = 7,
        BottomTouch = 8,
        Brace = 9,
        Strut = 10,
        Base = 11,
    };

    QVector3D startPoint{0.0f, 0.0f, 0.0f};
    float startRadius = -1.0f;
    QVector3D endPoint{0.0f, 0.0f, 0.0f};
    float endRadius = -1.0f;
    QVector3D direction{0.0f, 0.0f, 0.0f};
    float length = -1.0f;
    bool visited = false;
    int type = NoType;
    int shape = 1;
    int baseType = 1;
    QList<QSharedPointer<OrvoSupportPoint>> predecessors;
    QWeakPointer<OrvoSupportPoint> successor;
    QList<QVector3D> basePoints;
    QWeakPointer<OrvoSupportInstance> instance;
    QList<QSharedPointer<OrvoSupportPoint>> braces;
    // The two columns a brace joins, first the one its start point lies on.
    // Weak: a column may be deleted before the brace that refers to it.
    QList<QWeakPointer<OrvoSupportPoint>> bracedBodies;
};

using spOrvoSupportPoint = QSharedPointer<OrvoSupportPoint>;
