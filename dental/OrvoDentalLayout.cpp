/*
 * Places already oriented models on a tray centred on the origin, either lying in rows or standing
 * one behind the other. For lying models, sort keys by depth fix the order, a Cursor carries the
 * free corner and the pairing state from model to model, and the finished group is shifted to the
 * middle. For standing models, the summed thickness picks one of five variants, and the group is
 * then tilted, centred and dropped. Everything works directly on the instances' attitude and
 * position, and boxes are read again after each turn, so the order of turning, measuring and
 * moving matters.
 */
#include "dental/OrvoDentalLayout.h"

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoModelInstance.h"

#include <QQuaternion>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLayoutGap = 2.0f;
// The tipped arch of a pair sits this share of its width right of the flat one.
constexpr float kTippedShift = 11.0f / 32.0f;
// In radians, so this is 45 degrees.
constexpr double kLayoutQuarterTurn = 0.785398163375;

float layoutWidth(const OrvoBoundingBox& box)
{
    return box.xMax() - box.xMin();
}

float layoutDepth(const OrvoBoundingBox& box)
{
    return box.yMax() - box.yMin();
}

}  // namespace

OrvoDentalLayout::OrvoDentalLayout(const QList<OrvoModelInstance*>& instances, const QVector<int>& flags,
                                   const Counts& counts, const QVector3D& area)
    : m_instances(instances), m_flags(flags), m_counts(counts), m_trayX(area.x()), m_trayY(area.y())
{
    // Gives every instance a flag, so m_flags[i] stays in range; entries added here are 0, the
    // value that marks an arch.
    m_flags.resize(m_instances.size());
}

void OrvoDentalLayout::turn(OrvoModelInstance& instance, const QQuaternion& rotation)
{
    // Multiplied from the left, so the rotation acts after the present attitude, about fixed axes
    // and not about the model's own turned ones.
    instance.setAttitude(rotation * instance.getAttitude());
}

void OrvoDentalLayout::dropToFloor(OrvoModelInstance& instance)
{
    const OrvoBoundingBox box = boxOf(instance);
    QVector3D position = instance.getPosition();
    // Lowers or lifts by the box's lowest point: with zMin at -3 and a position z of 5, the new z
    // is 8.
    position.setZ(position.z() - box.zMin());
    instance.setPosition(position);
}

OrvoBoundingBox OrvoDentalLayout::boxOf(const OrvoModelInstance& instance)
{
    return instance.getBound();
}

float OrvoDentalLayout::widthOf(const OrvoModelInstance& instance)
{
    return layoutWidth(boxOf(instance));
}

float OrvoDentalLayout::depthOf(const OrvoModelInstance& instance)
{
    return layoutDepth(boxOf(instance));
}

bool OrvoDentalLayout::usesRows() const
{
    // One unrecognised model is enough to rule the paired rows out.
    return m_counts.arches >= 1 && m_counts.fewEnds == 0 && m_counts.manyEnds == 0;
}

void OrvoDentalLayout::arrangeLying()
{
    if (m_instances.isEmpty())
        return;
    // Keys must come before either arrangement, and the centring offset after it, because it walks
    // the same keys and reads the final positions.
    buildSortKeys();
    if (usesRows())
        arrangeRows();
    else
        arrangeMixed();
    translateAll(rowsCentringOffset());
}

void OrvoDentalLayout::arrangeUpright()
{
    // An empty scene has no last model to size the second column by.
    if (m_instances.isEmpty())
        return;
    arrangeStanding(chooseStandingVariant());
}

// In a mixed group arches get 200 on top of their depth, which puts them ahead of the rest and
// lets arrangeMixed tell them by key > 200. An arch 50 deep gets 250 and precedes another model
// with key 80.
void OrvoDentalLayout::buildSortKeys()
{
    m_sortKeys.clear();
    const bool mixed = m_counts.arches > 0 && (m_counts.fewEnds > 0 || m_counts.manyEnds > 0);
    for (int i = 0; i < m_instances.size(); ++i) {
        float key = depthOf(*m_instances[i]);
        if (mixed && m_flags[i] == 0)
            key += 200;
        m_sortKeys.append(SortKey(i, key));
    }
    std::stable_sort(m_sortKeys.begin(), m_sortKeys.end(),
                     [](const SortKey& a, const SortKey& b) { return a.second > b.second; });
}

// Puts the upper left corner of the turned model's box at (cx, cy). The tip to the side has to
// come before the 45 degree turn, as both act about fixed axes.
void OrvoDentalLayout::placeArch(OrvoModelInstance& instance, bool tipped, float cx, float cy) const
{
    if (tipped)
        turn(instance, QQuaternion::rotationTo(QVector3D(1, 0, 0), QVector3D(0, 0, -1)));
    turn(instance, QQuaternion::rotationTo(QVector3D(1, 0, 0), QVector3D(float(std::cos(kLayoutQuarterTurn)),
                                                                         float(std::sin(kLayoutQuarterTurn)), 0)));
    // The model is moved first and measured afterwards, so the shift is the plain distance from
    // box corner to target. With cx = -100 and xMin = -120 it moves 20 to the right.
    instance.setPosition(QVector3D(cx, cy, 0));
    const OrvoBoundingBox box = boxOf(instance);
    QVector3D shift(cx - box.xMin(), cy - box.yMax(), 0);
    // A tipped model 64 wide and 50 deep goes a further 22 to the right and 10 towards the front.
    if (tipped)
        shift += QVector3D(layoutWidth(box) * kTippedShift, -layoutDepth(box) / 5, 0);
    instance.setPosition(instance.getPosition() + shift);
}

OrvoModelInstance* OrvoDentalLayout::modelOfKey(int i) const
{
    // Index -1, asked for by arrangeMixed at its first model, gives null.
    return i >= 0 && i < m_sortKeys.size() ? m_instances[m_sortKeys[i].first] : nullptr;
}

OrvoDentalLayout::Cursor OrvoDentalLayout::startCursor() const
{
    Cursor cursor;
    cursor.x = -m_trayX / 2;
    cursor.y = m_trayY / 2;
    return cursor;
}

// Acts on the third flat model alone, so callers must raise flatCount first. Tipped partners are
// not counted, which makes a pair count once.
void OrvoDentalLayout::startSecondRow(Cursor& cursor) const
{
    if (cursor.rowFull && cursor.flatCount == 3) {
        cursor.x = -m_trayX / 2;
        cursor.y -= cursor.rowDepth;
    }
}

// The second of a similar pair tips onto its side beside the flat first one.
void OrvoDentalLayout::placeSimilar(Cursor& cursor, OrvoModelInstance& model) const
{
    // pending means that a flat model stands at the cursor without a partner. The cursor has not
    // advanced since, so the tipped one is placed from the same corner.
    if (cursor.pending) {
        placeArch(model, true, cursor.x, cursor.y);
        // The tipped model starts a fifth of its depth further forward, hence 1.2 times its depth:
        // 10 + 50 = 60 for a depth of 50.
        cursor.rowDepth = 1.2f * depthOf(model);
        // Covers the sideways shift as well as the width: 64 wide gives 86, and 88 with the gap.
        cursor.x += widthOf(model) * (1 + kTippedShift) + kLayoutGap;
        cursor.pending = false;
        return;
    }
    cursor.flatCount += 1;
    startSecondRow(cursor);
    placeArch(model, false, cursor.x, cursor.y);
    cursor.pending = true;
}

void OrvoDentalLayout::placeDissimilar(Cursor& cursor, OrvoModelInstance& model, OrvoModelInstance* previous) const
{
    cursor.flatCount += 1;
    startSecondRow(cursor);
    // The previous flat model stays without a partner, so its width is stepped over now; it was
    // not added when that model was placed.
    if (cursor.pending && previous) {
        cursor.rowDepth = depthOf(*previous);
        cursor.x += widthOf(*previous) + kLayoutGap;
    }
    placeArch(model, false, cursor.x, cursor.y);
    cursor.pending = true;
}

void OrvoDentalLayout::arrangeRows()
{
    Cursor cursor = startCursor();
    for (int i = 0; i < m_sortKeys.size(); ++i) {
        OrvoModelInstance& model = *modelOfKey(i);
        if (i == 0) {
            cursor.flatCount += 1;
            placeArch(model, false, cursor.x, cursor.y);
            // Keys fall from model to model, and two are similar when the smaller is within a
            // factor of 1.1. After 60, a depth of 55 passes (60.5) and 54 does not (59.4).
            cursor.pending = true;
        } else if (double(m_sortKeys[i].second) * 1.1 > double(m_sortKeys[i - 1].second)) {
            // rowFull is set when the row takes less than half of the tray depth; it is what
            // permits startSecondRow to begin another row.
            placeSimilar(cursor, model);
            if (m_trayY / 2 > cursor.rowDepth)
                cursor.rowFull = true;
        } else {
            placeDissimilar(cursor, model, modelOfKey(i - 1));
        }
        dropToFloor(model);
    }
}

void OrvoDentalLayout::placeOther(Cursor& cursor, OrvoModelInstance& model, OrvoModelInstance* previous,
                                  bool archSeen) const
{
    // The last arch may still stand unpaired at the cursor. Clearing pending makes sure its width
    // is stepped over once.
    if (cursor.pending && archSeen && previous) {
        cursor.pending = false;
        cursor.x += widthOf(*previous) + kLayoutGap;
    }
    if (m_trayY / 2 - 2 > depthOf(model) && m_counts.arches < 2)
        cursor.rowFull = true;
    // Goes back to the left edge at mid-tray when the model would cross the right edge. On a tray
    // 300 wide, x = 120 and a width of 40 reach 160, past 150. As y becomes 0, this cannot happen
    // twice.
    if (widthOf(model) + cursor.x > m_trayX / 2 && cursor.rowFull && cursor.y > 0) {
        cursor.x = -m_trayX / 2;
        cursor.y = 0;
    }
    model.setPosition(QVector3D(cursor.x, cursor.y, 0));
    const OrvoBoundingBox box = boxOf(model);
    model.setPosition(model.getPosition() + QVector3D(cursor.x - box.xMin(), cursor.y - box.yMax(), 0));
    cursor.x += widthOf(model) + kLayoutGap;
}

void OrvoDentalLayout::arrangeMixed()
{
    Cursor cursor = startCursor();
    bool archSeen = false;
    for (int i = 0; i < m_sortKeys.size(); ++i) {
        OrvoModelInstance& model = *modelOfKey(i);
        OrvoModelInstance* previous = modelOfKey(i - 1);
        const float key = m_sortKeys[i].second;
        if (key <= 200) {
            placeOther(cursor, model, previous, archSeen);
        } else if (i == 0) {
            archSeen = true;
            cursor.flatCount += 1;
            placeArch(model, false, cursor.x, cursor.y);
            cursor.pending = true;
        } else if (double(key - 200) * 1.1 > double(m_sortKeys[i - 1].second - 200)) {
            archSeen = true;
            placeSimilar(cursor, model);
            // pending tells which way placeSimilar went: still set, the model lies flat and its
            // own depth counts; cleared, it is tipped beside the previous one, whose depth and a
            // fifth of its own count.
            cursor.rowFull = cursor.pending
                                 ? (m_trayY / 2 > depthOf(model) && cursor.flatCount < 2)
                                 : (m_trayY / 2 > depthOf(*previous) + depthOf(model) / 5 && cursor.flatCount < 2);
        } else {
            archSeen = true;
            placeDissimilar(cursor, model, previous);
        }
        dropToFloor(model);
    }
}

// Right is measured from the left tray edge, bottom from the tray's middle. On a 300 by 200 tray,
// right = 200 and bottom = -40 give a shift of 50 and -30, leaving equal margins.
QVector3D OrvoDentalLayout::rowsCentringOffset() const
{
    int right = 0;
    int bottom = 0;
    for (const SortKey& key : m_sortKeys) {
        const OrvoModelInstance& model = *m_instances[key.first];
        const QVector3D position = model.getPosition();
        const float r = widthOf(model) / 2 + position.x() + m_trayX / 2;
        // Models reaching past the right edge are left out of the measure.
        if (r > right && m_trayX > r)
            right = int(r);
        const float b = position.y() - depthOf(model) / 2;
        if (bottom > b)
            bottom = int(b);
    }
    const float y = m_trayY + bottom < 0 ? 0.0f : -(m_trayY / 2 + bottom) / 2;
    return QVector3D((m_trayX - right) / 2, y, 0);
}

// Also stands every model up by a quarter turn about x, so it may run just once per arrangement.
// The smaller side of each box plus the gap adds up to m_thicknessSum, which standInRow and
// standInColumn use to split the group in half.
int OrvoDentalLayout::chooseStandingVariant()
{
    float sum = 0;
    bool tooDeep = false;
    bool tooWide = false;
    float w = 0;
    float d = 0;
    for (OrvoModelInstance* model : std::as_const(m_instances)) {
        turn(*model, QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 90));
        w = widthOf(*model);
        d = depthOf(*model);
        if (w > d) {
            tooDeep = tooDeep || w > m_trayY / 2;
            sum += d + kLayoutGap;
        } else {
            sum += w + kLayoutGap;
            tooDeep = tooDeep || d > m_trayY / 2;
        }
        tooWide = tooWide || d > m_trayX / 2;
    }
    m_thicknessSum = sum;
    if (m_instances.isEmpty())
        return 0;
    // On a 300 by 200 tray with models 15 thick, 10 of them total 180 and form one column, 16
    // total 282 and form one row, and 20 total 350, below 385, and form two columns.
    const float total = sum + 10;
    const float thinnest = std::min(w, d);
    if (total < m_trayY)
        return 0;
    if (total < m_trayX)
        return 1;
    if (total < 2 * m_trayY - thinnest)
        return 2;
    if (tooDeep || tooWide)
        return 4;
    return 3;
}

// Variants 1 and 3: a row along x, models turned a quarter about z; 3 moves
// the later half into a second row from y = 0.
void OrvoDentalLayout::standInRow(OrvoModelInstance& model, int variant, float& x, float& y, float& x2, float& y2,
                                  const OrvoBoundingBox& last) const
{
    // The quarter turn comes before measuring, since width and depth change places with it.
    turn(model, QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 90));
    const float w = widthOf(model);
    const float d = depthOf(model);
    if (variant == 1) {
        const float s = d > w ? layoutWidth(last) + w : layoutDepth(last) + d;
        x += s / 2 + kLayoutGap;
        model.setPosition(QVector3D(x, y, 0));
        return;
    }
    x += (layoutWidth(last) + w) / 2 + kLayoutGap;
    model.setPosition(QVector3D(x, y, 0));
    // Exact comparison works because x2 was set from this same expression and has not moved until
    // the first model joins the second row.
    const bool atStart = x2 == -m_trayX / 2;
    const float g = d > w ? w / 2 : d / 2;
    const float step = d > w ? (layoutWidth(last) + w) / 2 : (layoutDepth(last) + d) / 2;
    // x runs on for moved models too, so it measures the thickness used so far. Four models 10
    // wide give a sum of 48; the third reaches 31, past 24, and opens the second row.
    if (g + x + m_trayX / 2 - 5 > m_thicknessSum / 2) {
        x2 += atStart ? g : step;
        model.setPosition(QVector3D(x2 + kLayoutGap, y2, 0));
        x2 += kLayoutGap;
    }
}

// Variants 0, 2 and 4: a column along y; 2 and 4 move the later half into a
// second column from x = 0.
void OrvoDentalLayout::standInColumn(OrvoModelInstance& model, int variant, float& x, float& y, float& x2, float& y2,
                                     const OrvoBoundingBox& last) const
{
    const float w = widthOf(model);
    const float d = depthOf(model);
    const float s = d > w ? layoutWidth(last) + w : layoutDepth(last) + d;
    // Positions are box centres here, so the step is half the last model, half this one and the
    // gap.
    y -= s / 2 + kLayoutGap;
    model.setPosition(QVector3D(x, y, 0));
    if (variant != 2 && variant != 4)
        return;
    // The first model of the second column needs half its own size; later ones add half of their
    // neighbour.
    const bool atStart = std::abs(std::abs(y2) - m_trayY / 2) < 1e-5f;
    const float g = d > w ? w / 2 : d / 2;
    const float used = m_trayY / 2 - (y - g) - 2;
    const bool moves = d > w ? used >= m_thicknessSum / 2 : used > m_thicknessSum / 2;
    if (!moves)
        return;
    const float step = d > w ? (layoutWidth(last) + w) / 2 : (layoutDepth(last) + d) / 2;
    y2 -= atStart ? g : step;
    y2 -= kLayoutGap;
    model.setPosition(QVector3D(x2, y2, 0));
}

void OrvoDentalLayout::arrangeStanding(int variant)
{
    // An empty box makes the first step half of the first model's own size.
    OrvoBoundingBox last(0, 0, 0, 0, 0, 0);
    float x = -m_trayX / 2;
    float y = m_trayY / 2;
    float x2 = 0;
    float y2 = 0;
    if (variant == 2 || variant == 4)
        y2 = m_trayY / 2;
    else if (variant == 3)
        x2 = -m_trayX / 2;
    // The rows flag also picks the tilt axis below, so the models lean along the direction in
    // which they are lined up.
    const bool rows = variant == 1 || variant == 3;
    for (int i = 0; i < m_instances.size(); ++i) {
        OrvoModelInstance& model = *m_instances[i];
        if (m_flags[i] == 1)
            turn(model, QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), -90));
        if (rows)
            standInRow(model, variant, x, y, x2, y2, last);
        else
            standInColumn(model, variant, x, y, x2, y2, last);
        last = boxOf(model);
        dropToFloor(model);
    }
    tiltAll(20, rows);
    // Centring follows the tilt because tilting changes the boxes; the final drop follows because
    // it lifts or lowers their lowest points.
    translateAll(standingCentringOffset());
    for (OrvoModelInstance* model : std::as_const(m_instances))
        dropToFloor(*model);
}

void OrvoDentalLayout::tiltAll(float angle, bool aboutY) const
{
    const QVector3D axis = aboutY ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
    for (OrvoModelInstance* model : std::as_const(m_instances))
        turn(*model, QQuaternion::fromAxisAndAngle(axis, -angle));
}

QVector3D OrvoDentalLayout::standingCentringOffset() const
{
    OrvoBoundingBox all;
    for (OrvoModelInstance* model : std::as_const(m_instances))
        all.expandBy(boxOf(*model));
    const float width = layoutWidth(all);
    const float depth = layoutDepth(all);
    const float x = (m_trayX - width) / 2 - (m_trayX / 2 + all.xMin());
    // A group that fits is centred: a depth of 120 ends with its back edge at 60. One that does
    // not fit is set 5 in from the back edge and runs over at the front.
    const float y = depth < m_trayY ? -(m_trayY - depth) / 2 - (all.yMax() - m_trayY / 2)
                                    : -(all.yMax() - m_trayY / 2) - 5;
    return QVector3D(x, y, 0);
}

void OrvoDentalLayout::translateAll(const QVector3D& offset) const
{
    for (OrvoModelInstance* model : std::as_const(m_instances))
        model->setPosition(model->getPosition() + offset);
}
