#pragma once

#include <QList>
#include <QPair>
#include <QVector3D>
#include <QVector>

class OrvoBoundingBox;
class OrvoModelInstance;
class QQuaternion;

// Lays oriented dental models out on the tray, lying (turned 45 degrees,
// similar pairs nested, one tipped on its side) or upright (tilted 20
// degrees), then centres the group. Fixed 2 mm gaps; nothing is clipped to
// the tray. Moves the instance nodes directly; the caller makes the undo step.
class OrvoDentalLayout
{
public:
    struct Counts
    {
        int arches = 0;
        int fewEnds = 0;
        int manyEnds = 0;
    };
    using SortKey = QPair<int, float>;

    // flags: one per instance, 0 recognised arch, 1 not; area: the tray in mm.
    OrvoDentalLayout(const QList<OrvoModelInstance*>& instances, const QVector<int>& flags, const Counts& counts,
                     const QVector3D& area);

    void arrangeLying();
    void arrangeUpright();

    // The steps, public so that each can be checked on its own.
    void buildSortKeys();
    void placeArch(OrvoModelInstance& instance, bool tipped, float cx, float cy) const;
    void arrangeRows();
    void arrangeMixed();
    QVector3D rowsCentringOffset() const;
    int chooseStandingVariant();
    void arrangeStanding(int variant);
    void tiltAll(float angle, bool aboutY) const;
    QVector3D standingCentringOffset() const;
    void translateAll(const QVector3D& offset) const;

    const QVector<SortKey>& sortKeys() const { return m_sortKeys; }
    float thicknessSum() const { return m_thicknessSum; }
    bool usesRows() const;

    static void turn(OrvoModelInstance& instance, const QQuaternion& rotation);
    static void dropToFloor(OrvoModelInstance& instance);
    static OrvoBoundingBox boxOf(const OrvoModelInstance& instance);
    static float widthOf(const OrvoModelInstance& instance);
    static float depthOf(const OrvoModelInstance& instance);

private:
    struct Cursor
    {
        float x = 0;
        float y = 0;
        float rowDepth = 0;
        int flatCount = 0;
        bool rowFull = false;
        bool pending = false;
    };

    Cursor startCursor() const;
    void startSecondRow(Cursor& cursor) const;
    void placeSimilar(Cursor& cursor, OrvoModelInstance& model) const;
    void placeDissimilar(Cursor& cursor, OrvoModelInstance& model, OrvoModelInstance* previous) const;
    void placeOther(Cursor& cursor, OrvoModelInstance& model, OrvoModelInstance* previous, bool archSeen) const;
    void standInRow(OrvoModelInstance& model, int variant, float& x, float& y, float& x2, float& y2,
                    const OrvoBoundingBox& last) const;
    void standInColumn(OrvoModelInstance& model, int variant, float& x, float& y, float& x2, float& y2,
                       const OrvoBoundingBox& last) const;
    OrvoModelInstance* modelOfKey(int i) const;

    QList<OrvoModelInstance*> m_instances;
    QVector<int> m_flags;
    Counts m_counts;
    float m_trayX;
    float m_trayY;
    QVector<SortKey> m_sortKeys;
    float m_thicknessSum = 0;
};
