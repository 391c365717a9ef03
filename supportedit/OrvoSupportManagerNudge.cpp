// The arrow keys turn the selected upper heads by five degrees about their
// touch points; the joint and the body's top follow. Each turn is an undo
// step (turns of the same heads in a row are one), and the braces it cuts
// off the joints come back on undo.
#include "supportedit/OrvoSupportManager.h"

#include "instances/NudgeSupportHeadsCommand.h"
#include "supportedit/SupportNudgeRecord.h"

#include <QQuaternion>

#include <cmath>

namespace {

// Works out where each selected upper head ends after a turn, without moving anything yet.
// nudgeSelected stores the end point and direction before and after the turn, and the braces on
// the heads' joints, in a SupportNudgeRecord that it hands to a command. redoNudgeSupports and
// undoNudgeSupports write one side of that record into the heads, let applyHeadLength carry joint
// and body along, and then cut or rejoin the braces. The record holds strong references, so braces
// that were cut stay alive for undo.
constexpr float kNudgeDegrees = 5.0f;
// Both x and y must be smaller than this for a direction to count as vertical.
constexpr float kNudgeVertical = 1e-6f;

QVector3D nudgeCross(const QVector3D& d, const QVector3D& e)
{
    return QVector3D::crossProduct(d, e);
}

// The unit axis Left or Right crosses the direction with, by the signs of x and y.
QVector3D nudgeSideAxis(float x, float y, bool left)
{
    // The choice keeps the z part of direction cross axis negative for Left and positive for
    // Right, whatever the signs of x and y. For direction (1, 1, 0), Left takes X and gives (0, 0,
    // -1), Right takes Y and gives (0, 0, 1). With x and y both zero that z part is zero, and the
    // last line simply picks X or -X.
    const QVector3D X(1, 0, 0), Y(0, 1, 0);
    if (x > 0.0f) {
        if (y > 0.0f)
            return left ? X : Y;
        if (y < 0.0f)
            return left ? -Y : X;
        return left ? -Y : Y;
    }
    if (x < 0.0f) {
        if (y > 0.0f)
            return left ? Y : -X;
        if (y < 0.0f)
            return left ? -X : -Y;
        return left ? Y : -Y;
    }
    if (y > 0.0f)
        return left ? X : -X;
    if (y < 0.0f)
        return left ? -X : X;
    return left ? X : -X;
}

QVector3D nudgeNormalized(const QVector3D& v)
{
    const double x = v.x(), y = v.y(), z = v.z();
    const double squared = x * x + y * y + z * z;
    // A vector that is already a unit vector comes back unchanged, so repeated turns add no
    // rounding here.
    if (std::abs(squared - 1.0) <= 1e-12)
        return v;
    // A length of 1e-6 or less has no usable direction and gives the zero vector instead of a
    // division by almost nothing.
    if (squared <= 1e-12)
        return {};
    const double length = std::sqrt(squared);
    return QVector3D(float(x / length), float(y / length), float(z / length));
}

}  // namespace

// Turning d about d cross e swings d towards e, so each kind only has to choose e: Up leans
// towards +z, Down towards -z. The axis is not normalized. It is left as the caller set it when x
// or y is NaN or the kind is unknown, so the caller must pass it in with a meaningful start value.
void OrvoSupportManager::headTiltAxis(int kind, QVector3D& axis, const QVector3D& d)
{
    const float x = d.x(), y = d.y();
    if (std::isnan(x) || std::isnan(y))
        return;
    const bool vertical = std::abs(x) < kNudgeVertical && std::abs(y) < kNudgeVertical;
    switch (kind) {
    case NudgeUp:
        // A vertical d crossed with z would vanish, so a vertical head leans towards +y for Up
        // and, below, towards -y for Down.
        axis = vertical ? nudgeCross(d, {0, 1, 0}) : nudgeCross(d, {0, 0, 1});
        return;
    case NudgeDown:
        axis = vertical ? nudgeCross(d, {0, -1, 0}) : nudgeCross(d, {0, 0, -1});
        return;
    case NudgeLeft:
    case NudgeRight:
        axis = nudgeCross(d, nudgeSideAxis(x, y, kind == NudgeLeft));
        return;
    default:
        return;
    }
}

void OrvoSupportManager::nudgeSelectedUp()
{
    nudgeSelected(NudgeUp);
}

void OrvoSupportManager::nudgeSelectedDown()
{
    nudgeSelected(NudgeDown);
}

void OrvoSupportManager::nudgeSelectedLeft()
{
    nudgeSelected(NudgeLeft);
}

void OrvoSupportManager::nudgeSelectedRight()
{
    nudgeSelected(NudgeRight);
}

void OrvoSupportManager::nudgeSelected(int kind)
{
    auto record = QSharedPointer<SupportNudgeRecord>::create();
    QSet<const OrvoSupportPoint*> cutFrom;
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports)) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list) {
            const spOrvoSupportPoint h = part ? part->supportPoint() : spOrvoSupportPoint();
            if (!h || h->type != OrvoSupportPoint::TopHead)
                continue;
            QVector3D axis;
            headTiltAxis(kind, axis, h->direction);
            // A null axis gives the identity turn; the head is still recorded, with its end point
            // in place.
            const QQuaternion turn = axis.isNull() ? QQuaternion()
                                                   : QQuaternion::fromAxisAndAngle(axis.normalized(), kNudgeDegrees);
            SupportNudgeRecord::Head head;
            head.record = h;
            head.endBefore = h->endPoint;
            head.directionBefore = h->direction;
            // The start point stays fixed and the length is kept. With start (0, 0, 10), end (0,
            // 0, 8) and direction (0, 0, 1), Up moves the end to about (0, -0.174, 8.008).
            head.endAfter = h->startPoint + turn.rotatedVector(h->endPoint - h->startPoint);
            // Points from the end back to the start, the sense applyHeadLength relies on.
            head.directionAfter = nudgeNormalized(h->startPoint - head.endAfter);
            record->heads.append(head);
            const spOrvoSupportPoint joint = h->successor.toStrongRef();
            // Heads that share a joint must not record its braces twice. A head without a joint is
            // already in the record and still turns.
            if (!joint || cutFrom.contains(joint.data()))
                continue;
            cutFrom.insert(joint.data());
            for (const spOrvoSupportPoint& brace : std::as_const(joint->braces)) {
                SupportNudgeRecord::CutBrace cut;
                cut.brace = brace;
                cut.part = brace->instance.toStrongRef();
                cut.model = cut.part ? cut.part->modelInstance() : part->modelInstance();
                // The brace holds its points weakly; the record takes strong references and drops
                // those that are gone.
                for (const QWeakPointer<OrvoSupportPoint>& joined : std::as_const(brace->bracedBodies))
                    if (const spOrvoSupportPoint j = joined.toStrongRef())
                        cut.joined.append(j);
                record->braces.append(cut);
            }
        }
    }
    if (record->heads.isEmpty()) {
        requestDraw();
        return;
    }
    auto* command = new NudgeSupportHeadsCommand(this, record);
    command->setText(tr("Turn support heads"));
    pushCommand(command);
}

void OrvoSupportManager::redoNudgeSupports(const SupportNudgeRecord& record)
{
    for (const SupportNudgeRecord::Head& head : record.heads) {
        // Written directly because applyHeadLength returns early for a head without a joint. With
        // a joint, it recomputes the end point from the new direction and the unchanged length,
        // then moves joint and body.
        head.record->endPoint = head.endAfter;
        head.record->direction = head.directionAfter;
        applyHeadLength(head.record->length, head.record->instance.toStrongRef().data());
    }
    cutNudgeBraces(record);
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::undoNudgeSupports(const SupportNudgeRecord& record)
{
    for (auto it = record.heads.crbegin(); it != record.heads.crend(); ++it) {
        it->record->endPoint = it->endBefore;
        it->record->direction = it->directionBefore;
        applyHeadLength(it->record->length, it->record->instance.toStrongRef().data());
    }
    joinNudgeBraces(record);
    Q_EMIT sig_supportChanged();
    requestDraw();
}

// Merges only when both records name the same heads in the same order, and checks them all before
// writing, so a refusal leaves into untouched. The before values stay and the after values come
// from next: turns from 0 to 5 and from 5 to 10 degrees become one from 0 to 10.
bool OrvoSupportManager::mergeNudgeSupports(SupportNudgeRecord& into, const SupportNudgeRecord& next)
{
    if (into.heads.size() != next.heads.size())
        return false;
    for (int i = 0; i < into.heads.size(); ++i)
        if (into.heads.at(i).record != next.heads.at(i).record)
            return false;
    for (int i = 0; i < into.heads.size(); ++i) {
        into.heads[i].endAfter = next.heads.at(i).endAfter;
        into.heads[i].directionAfter = next.heads.at(i).directionAfter;
    }
    // Appended behind the older cuts, so that joinNudgeBraces, which runs backwards, rejoins the
    // latest cut first.
    into.braces += next.braces;
    return true;
}

void OrvoSupportManager::cutNudgeBraces(const SupportNudgeRecord& record)
{
    for (const SupportNudgeRecord::CutBrace& cut : record.braces) {
        if (cut.part) {
            if (const spOrvoGroup group = m_supportGroups.value(cut.model))
                group->removeChild(cut.part.data());
            if (const spSupportInstanceList list = m_supportLists.value(cut.model))
                list->removeAll(cut.part);
            if (const spSupportInstanceList selected = m_selectedSupports.value(cut.model))
                selected->removeAll(cut.part);
        }
        for (const spOrvoSupportPoint& joined : cut.joined)
            joined->braces.removeAll(cut.brace);
        // The record keeps its own list of the joined points, so undo can fill this again.
        cut.brace->bracedBodies.clear();
    }
}

// Puts braces back into the joints, the group and the model's list, but not into the selection, so
// they return unselected.
void OrvoSupportManager::joinNudgeBraces(const SupportNudgeRecord& record)
{
    for (auto it = record.braces.crbegin(); it != record.braces.crend(); ++it) {
        const SupportNudgeRecord::CutBrace& cut = *it;
        // A brace between two turned joints is recorded once for each. Clearing here and testing
        // with contains below keep the second pass from adding anything double.
        cut.brace->bracedBodies.clear();
        for (const spOrvoSupportPoint& joined : cut.joined) {
            cut.brace->bracedBodies.append(joined);
            if (!joined->braces.contains(cut.brace))
                joined->braces.append(cut.brace);
        }
        if (!cut.part)
            continue;
        const spOrvoGroup group = m_supportGroups.value(cut.model);
        const spSupportInstanceList list = m_supportLists.value(cut.model);
        if (group && !group->containsNode(cut.part.data()))
            group->addChild(cut.part);
        if (list && !list->contains(cut.part))
            list->append(cut.part);
    }
}
