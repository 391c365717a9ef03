// How supports look: per model group in the general modes, per part while
// they are edited, where the selected parts stand out.
#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoStateAttribute.h"
#include "scene/OrvoUniform.h"

#include <cmath>

namespace {

// Changes how something looks by pointing it at one of seven shared state sets, so a uniform
// changed on a set shows on everything that uses it. setupMaterial fills the sets, which must
// exist by then. applyOperationModeDisplay gives whole groups a look or, in edit mode, sends the
// part lists through editModePass. The restore and highlight methods move single parts between the
// unselected and selected looks, and those that don't call requestDraw leave that to their caller.
const QVector3D kSelectedColour(0.0f, 1.0f, 0.992157f);             // 0, 255, 253
const QVector3D kNormalColour(0.203922f, 0.580392f, 0.023529f);     // 52, 148, 6
const QVector3D kSelectedModelColour(0.227451f, 0.635294f, 0.027451f);  // 58, 162, 7
const QVector3D kModelColour(0.321569f, 0.768627f, 0.101961f);      // 82, 196, 26

const QString kAmbient = QStringLiteral("material.ambient");
const QString kDiffuse = QStringLiteral("material.diffuse");
const QString kTransparent = QStringLiteral("material.transparent");

void putColour(OrvoStateSet& set, const QVector3D& colour, int flags)
{
    set.addUniform(spOrvoUniform::create(kAmbient, colour), flags);
    set.addUniform(spOrvoUniform::create(kDiffuse, colour), flags);
}

void putTransparentColour(OrvoStateSet& set, const QVector3D& colour)
{
    // Starts at 1.0 and is replaced by setTransparentUniform as soon as a part brings another
    // value.
    set.addUniform(spOrvoUniform::create(kTransparent, 1.0f), OrvoStateAttribute::PROTECTED);
    putColour(set, colour, OrvoStateAttribute::PROTECTED);
}

bool isTouchPart(const OrvoSupportInstance& part)
{
    return part.isTouchType();
}

// Below the threshold, or not a number, a part is too faint to stand out.
bool opaqueEnough(const OrvoSupportInstance& part, float threshold)
{
    return part.transparency() >= threshold;
}

}  // namespace

void OrvoSupportManager::setupMaterial()
{
    putColour(*m_selectedState, kSelectedColour, OrvoStateAttribute::PROTECTED);
    putColour(*m_normalState, kNormalColour, OrvoStateAttribute::PROTECTED);
    putTransparentColour(*m_selectedTransparentState, kSelectedColour);
    putTransparentColour(*m_normalTransparentState, kNormalColour);
    // Same colour as m_normalState; the two sets differ only in the flag.
    putColour(*m_partState, kNormalColour, OrvoStateAttribute::OVERRIDE);
    putColour(*m_selectedModelGroupState, kSelectedModelColour, OrvoStateAttribute::OVERRIDE);
    putColour(*m_modelGroupState, kModelColour, OrvoStateAttribute::OVERRIDE);
}

spOrvoStateSet OrvoSupportManager::stateSetOf(Look look) const
{
    switch (look) {
    case Look::SelectedTransparent:
        return m_selectedTransparentState;
    case Look::NormalTransparent:
        return m_normalTransparentState;
    case Look::Selected:
        return m_selectedState;
    case Look::Normal:
        return m_normalState;
    case Look::Part:
        return m_partState;
    case Look::SelectedModelGroup:
        return m_selectedModelGroupState;
    case Look::ModelGroup:
        return m_modelGroupState;
    }
    // Reached only by a value outside the enumerators above; the caller then gets a null set.
    return {};
}

void OrvoSupportManager::giveGroupsLook(const SupportGroupMap& groups, const spOrvoStateSet& look)
{
    for (const spOrvoGroup& group : groups)
        if (group)
            group->setStateSet(look);
}

void OrvoSupportManager::applyOperationModeDisplay(int mode)
{
    switch (mode) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 10:
        giveGroupsLook(m_pendingGroups, m_modelGroupState);
        giveGroupsLook(m_supportGroups, m_modelGroupState);
        // Runs last so that a group that is also in one of the other two maps ends up with the
        // selected look.
        giveGroupsLook(m_selectedModelGroups, m_selectedModelGroupState);
        break;
    case kSupportMode:
        giveGroupsLook(m_pendingGroups, m_normalState);
        giveGroupsLook(m_supportGroups, m_normalState);
        giveGroupsLook(m_selectedModelGroups, m_normalState);
        break;
    case kSupportEditMode:
        // Sets parts only; the groups keep the state set they had from the mode before.
        editModePass();
        break;
    default:
        break;
    }
    requestDraw();
}

// Both transparent looks are shared by many parts, so every part drawn with
// them shows the value last set; it is only replaced when it changes.
void OrvoSupportManager::setTransparentUniform(float transparency)
{
    // An exact comparison is enough, as it only saves needless replacing. NaN never equals itself,
    // so it is set again each time.
    if (transparency == m_lastTransparency)
        return;
    m_lastTransparency = transparency;
    for (const spOrvoStateSet& set : {m_selectedTransparentState, m_normalTransparentState})
        set->addUniform(spOrvoUniform::create(kTransparent, transparency), OrvoStateAttribute::PROTECTED);
}

void OrvoSupportManager::editModePassOver(const SupportInstanceList& parts, const spSupportInstanceList& selected)
{
    // A hash set of bare pointers spares a search through the selection for each part. With no
    // selection it stays empty and the parts below get the normal look.
    PartSet chosen;
    if (selected) {
        chosen.reserve(selected->size());
        for (const spOrvoSupportInstance& part : *selected)
            chosen.insert(part.data());
    }
    for (const spOrvoSupportInstance& part : parts) {
        if (!part || isTouchPart(*part))
            continue;
        // The last part that gets here decides the shared value: after parts with 0.4 and then
        // 0.8, both transparent sets hold 0.8.
        setTransparentUniform(part->transparency());
        // Being selected is not enough: with a threshold of 0.5, a selected part at 0.3 gets the
        // normal look, one at exactly 0.5 the selected look.
        const bool stands = opaqueEnough(*part, m_transparencyThreshold) && chosen.contains(part.data());
        part->setStateSet(stands ? m_selectedTransparentState : m_normalTransparentState);
    }
}

void OrvoSupportManager::editModePass()
{
    for (auto it = m_supportLists.cbegin(); it != m_supportLists.cend(); ++it)
        if (it.value())
            editModePassOver(*it.value(), m_selectedSupports.value(it.key()));
    // Selected parts that belong to no model are filed under the null key. m_freeSupports is not
    // checked, so it must always be set.
    editModePassOver(*m_freeSupports, m_selectedSupports.value(nullptr));
}

// Gives the unselected look without asking whether the part is selected. A touch part gets the
// opaque look even in edit mode.
void OrvoSupportManager::restorePartLook(OrvoSupportInstance& part)
{
    if (isTouchPart(part)) {
        part.setStateSet(m_normalState);
        return;
    }
    setTransparentUniform(part.transparency());
    part.setStateSet(m_operationMode == kSupportEditMode ? m_normalTransparentState : m_normalState);
}

void OrvoSupportManager::restoreListDisplay(const SupportInstanceList& parts)
{
    for (const spOrvoSupportInstance& part : parts)
        if (part)
            restorePartLook(*part);
}

void OrvoSupportManager::restoreSelectionDisplayOf(OrvoModelInstance* instance)
{
    if (const spSupportInstanceList selected = m_selectedSupports.value(instance))
        restoreListDisplay(*selected);
}

// Touch parts are highlighted whatever their transparency; other parts below the threshold keep
// the look they have.
void OrvoSupportManager::highlightParts(const SupportInstanceList& parts)
{
    for (const spOrvoSupportInstance& part : parts)
        if (part && (isTouchPart(*part) || opaqueEnough(*part, m_transparencyThreshold)))
            part->setStateSet(m_selectedState);
}

// Puts the selected parts back to their unselected look, which also renews the shared
// transparency. The selection itself stays as it is.
void OrvoSupportManager::applyTransparency()
{
    for (const spSupportInstanceList& selected : std::as_const(m_selectedSupports))
        if (selected)
            restoreListDisplay(*selected);
    requestDraw();
}

void OrvoSupportManager::updateSupportVisibility()
{
    for (const spSupportInstanceList& list : std::as_const(m_supportLists)) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list)
            if (part)
                part->setStateSet(m_partState);
    }
    requestDraw();
}

void OrvoSupportManager::giveLookToPartsWithout(const SupportInstanceList& parts)
{
    // Only fills gaps: a part that already has a state set keeps it.
    for (const spOrvoSupportInstance& part : parts)
        if (part && !part->getStateSet())
            part->setStateSet(m_partState);
}

void OrvoSupportManager::setEditSupportState(bool editing)
{
    // Must come before the selection is emptied, because it finds the parts to restore through
    // m_selectedSupports.
    applyTransparency();
    // Holds the old lists until the method returns, so a part owned by nothing but the selection
    // outlives the loop below.
    const SupportListMap released = std::exchange(m_selectedSupports, {});
    for (const spSupportInstanceList& list : std::as_const(m_supportLists)) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list)
            if (part)
                part->setEditFlag(editing);
    }
    requestDraw();
}

void OrvoSupportManager::onEndRefresh()
{
    m_dragSet = m_selectedSupports;
    applyTransparency();
}
