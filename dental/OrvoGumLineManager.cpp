/*
 * Collects reference points into per-model sets and lets one of them be picked and moved. addPoint
 * fills the current set, made and registered through createSetFor when needed, and mirrors the
 * point in m_points, which the edit calls write by index. pickControlPoint leaves two indices
 * behind; movePickedPoint then reads the line index against m_lines, so the list given to the pick
 * must match the selection in order. selectInstance therefore has to run before a pick whose point
 * is to be moved.
 */
#include "dental/OrvoGumLineManager.h"

namespace {

constexpr double kNoPick = 9999.0;

}  // namespace

OrvoGumLineManager::OrvoGumLineManager(QObject* parent) : QObject(parent) {}

OrvoGumLineManager::~OrvoGumLineManager() = default;

void OrvoGumLineManager::addPoint(OrvoModelInstance* model, const QVector3D& point, const QVector3D& normal,
                                  float tag, QOpenGLContext* /*context*/, bool onlyExisting)
{
    if (!model || (onlyExisting && (!m_currentLine || m_currentLine->pointCount() == 0)))
        return;
    if (!m_currentLine)
        m_currentLine = createSetFor(model);
    m_currentLine->addPoint(point, normal);
    m_points.append(point);
    m_normals.append(normal);
    m_tags.append(tag);
    recolour();
}

// The new set joins the model's group, made (and hung under the root) with
// the model's first set.
spOrvoGumLineInstance OrvoGumLineManager::createSetFor(OrvoModelInstance* model)
{
    auto set = spOrvoGumLineInstance::create();
    // m_groups and m_lists gain and lose a model together, so a group found here means the list
    // pointer below is not null.
    if (m_groups.contains(model)) {
        m_groups.value(model)->addChild(set);
        m_lists.value(model)->append(set);
        return set;
    }
    auto group = spOrvoGroup::create();
    group->addChild(set);
    m_groups.insert(model, group);
    m_lists.insert(model, spGumLineInstanceList::create(LineList{set}));
    if (m_rootGroup && !m_rootGroup->containsNode(group))
        m_rootGroup->addChild(group);
    return set;
}

void OrvoGumLineManager::recolour()
{
    // as_const keeps the loops from detaching, and so copying, the shared Qt containers.
    for (const spGumLineInstanceList& list : std::as_const(m_lists)) {
        for (const spOrvoGumLineInstance& set : std::as_const(*list)) {
            if (set && set->data())
                set->data()->setColour(set == m_currentLine ? OrvoGumLineData::currentColour()
                                                            : OrvoGumLineData::otherColour());
        }
    }
}

OrvoGumLineManager::LineList OrvoGumLineManager::linesOf(OrvoModelInstance* model) const
{
    const spGumLineInstanceList list = m_lists.value(model);
    return list ? *list : LineList();
}

void OrvoGumLineManager::selectInstance()
{
    m_lines.clear();
    if (m_currentLine)
        m_lines.append(m_currentLine);
}

bool OrvoGumLineManager::pickControlPoint(const LineList& lines, const QVector3D& point)
{
    m_pickedPoint = -1;
    m_pickedLine = -1;
    double best = kNoPick;
    for (int k = 0; k < int(lines.size()); ++k) {
        if (!lines[k])
            continue;
        double dist = 0.0;
        const int i = lines[k]->pickPoint(point, kPickRadius, dist);
        if (i >= 0 && dist < best) {
            m_pickedPoint = i;
            m_pickedLine = k;
            best = dist;
        }
    }
    return m_pickedPoint >= 0 && m_pickedLine >= 0;
}

void OrvoGumLineManager::movePickedPoint(const QVector3D& point, const QVector3D& normal)
{
    // m_lines may have changed since the pick, so the stored line index is checked again before
    // use.
    if (m_pickedPoint < 0 || m_pickedLine < 0 || m_pickedLine >= int(m_lines.size()) || !m_lines[m_pickedLine])
        return;
    const spOrvoGumLineInstance& set = m_lines[m_pickedLine];
    set->setPoint(m_pickedPoint, point, normal);
    const QList<QVector3D> drawn = set->points();
    // m_points can be longer than the set, which may drop repeats, so the copy stops at the
    // shorter length.
    for (int i = 0; i < int(drawn.size()) && i < int(m_points.size()); ++i)
        m_points[i] = drawn[i];
}

void OrvoGumLineManager::setControlPoint(int index, const QVector3D& point)
{
    if (index < 0 || index >= int(m_points.size()))
        return;
    m_points[index] = point;
    m_pickedPoint = index;
    // Without an earlier pick the first selected set is taken.
    if (m_pickedLine == -1)
        m_pickedLine = 0;
    // No normal comes with this call, so the set gets a fixed +Z one.
    if (index < kLinePoints && m_pickedLine < int(m_lines.size()) && m_lines[m_pickedLine])
        m_lines[m_pickedLine]->setPoint(index, point, QVector3D(0.0f, 0.0f, 1.0f));
}

void OrvoGumLineManager::resetEdit()
{
    if (!m_currentLine)
        return;
    m_points.clear();
    m_currentLine->clearPoints();
    m_currentLine->setAttitude(QQuaternion());
}

void OrvoGumLineManager::removeNode(OrvoModelInstance* model)
{
    // The local copy of the shared pointer keeps the group alive until both the root and the hash
    // have let go of it.
    const spOrvoGroup group = m_groups.value(model);
    if (!group)
        return;
    if (m_rootGroup)
        m_rootGroup->removeChild(group);
    m_groups.remove(model);
    m_lists.remove(model);
}
