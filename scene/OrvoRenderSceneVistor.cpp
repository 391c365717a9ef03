/*
 * Walks the scene graph and draws it with state inherited from parent to child. State sets and
 * matrices are pushed before a node's children are visited and popped afterwards, so the tops of
 * the stacks describe the current node. GL hears of the state only in applyState, which runs for
 * each drawable or billboard reached and once more in finishFrame. Drawing then needs a current
 * program, which OrvoProgram sets while attributes are applied. initializeOpenGLFunctions must
 * have run in a current context before any of this.
 */
#include "scene/OrvoRenderSceneVistor.h"

#include "scene/OrvoBillBoard.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoGumLineInstance.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoTransform.h"
#include "scene/OrvoTrayExtents.h"

#include <QOpenGLShaderProgram>


namespace {

// Looking at the top entry is enough: pushEntry copies a winning override upwards, so it reaches
// down through any number of levels.
template <typename Entry>
bool overriddenFromAbove(const std::vector<Entry>& stack, int flags)
{
    return !stack.empty() && (stack.back().flags & OrvoStateAttribute::OVERRIDE)
           && !(flags & OrvoStateAttribute::PROTECTED);
}

// An entry from above that carries OVERRIDE wins unless the new one is PROTECTED.
template <typename Entry>
void pushEntry(std::vector<Entry>& stack, const Entry& entry)
{
    // Something is pushed even when the new entry loses, so each push has one matching pop and
    // popping need not know which entry won.
    stack.push_back(overriddenFromAbove(stack, entry.flags) ? stack.back() : entry);
}

void pushAttributes(OrvoRenderSceneVistor::AttributeStackMap& stacks,
                    const OrvoStateSet::AttributeList& attributes)
{
    for (const auto& [key, entry] : attributes)
        pushEntry(stacks[key].entries, entry);
}

void popAttributes(OrvoRenderSceneVistor::AttributeStackMap& stacks,
                   const OrvoStateSet::AttributeList& attributes)
{
    for (const auto& item : attributes) {
        auto& entries = stacks[item.first].entries;
        if (!entries.empty())
            entries.pop_back();
    }
}

bool isTouchPoint(const OrvoSupportInstance& node)
{
    const spOrvoSupportPoint& point = node.supportPoint();
    return point && (point->type == 1 || point->type == 8);
}

QVector3D rgb255(int r, int g, int b)
{
    return QVector3D(r / 255.0f, g / 255.0f, b / 255.0f);
}

// The shaders drop what gives dot(v, plane.xyz) + plane.w < 0: a plane with
// no normal does that nowhere, or everywhere when w is negative.
bool planeCanClip(const QVector4D& plane)
{
    return plane.toVector3D() != QVector3D() || plane.w() < 0.0f;
}

}  // namespace

OrvoRenderSceneVistor::OrvoRenderSceneVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
    m_renderInfo.visitor = this;
}

OrvoRenderSceneVistor::~OrvoRenderSceneVistor() = default;

void OrvoRenderSceneVistor::initializeOpenGLFunctions()
{
    QOpenGLFunctions::initializeOpenGLFunctions();
    // Until this is set, applyTextureAttributes does not switch texture units.
    m_glInitialized = true;
}

OrvoRenderSceneVistor* OrvoRenderSceneVistor::asRenderSceneVisitor()
{
    return this;
}

void OrvoRenderSceneVistor::reset()
{
    // Clearing the stacks also forgets which state was last sent to GL and the defaults to return
    // to. finishFrame depends on both, so it has to run before a reset. The view matrix and the
    // support settings are kept.
    m_stateSetStack.clear();
    m_modeStacks.clear();
    m_attributeStacks.clear();
    m_uniformStacks.clear();
    m_textureUnitStacks.clear();
    m_projectionMatrix.setToIdentity();
    m_modelViewStack.clear();
    m_modelStack.clear();
    m_currentInstance = nullptr;
    m_currentProgram = nullptr;
}

void OrvoRenderSceneVistor::popModelViewMatrix()
{
    if (!m_modelViewStack.empty())
        m_modelViewStack.pop_back();
}

QMatrix4x4 OrvoRenderSceneVistor::currentModelViewMatrix() const
{
    return m_modelViewStack.empty() ? QMatrix4x4() : m_modelViewStack.back();
}

QMatrix4x4 OrvoRenderSceneVistor::currentModelMatrix() const
{
    return m_modelStack.empty() ? QMatrix4x4() : m_modelStack.back();
}

void OrvoRenderSceneVistor::finishFrame()
{
    // Once the stacks are drained, applyState switches off the modes still on and applies the
    // recorded default attributes, so the frame's state does not leak into later drawing.
    while (!m_stateSetStack.empty())
        popStateSet();
    applyState();
}

void OrvoRenderSceneVistor::pushStateSet(OrvoStateSet* stateSet)
{
    // Nothing is pushed for null, so the caller must not pop for it either.
    if (!stateSet)
        return;
    // Kept as a plain pointer: the set must stay alive until it is popped. Its lists must also
    // keep the same keys until then, because popStateSet walks them again to find the stacks to
    // shorten.
    m_stateSetStack.push_back(stateSet);
    for (const auto& [capability, value] : stateSet->getModeList()) {
        std::vector<int>& values = m_modeStacks[capability].values;
        // A mode's value and flags share one int. Below ON | OVERRIDE, a child value of 0 is
        // replaced and the mode stays on; a child value of PROTECTED alone is kept and turns it
        // off.
        const bool overridden = !values.empty() && (values.back() & OrvoStateAttribute::OVERRIDE)
                                && !(value & OrvoStateAttribute::PROTECTED);
        values.push_back(overridden ? values.back() : value);
    }
    pushAttributes(m_attributeStacks, stateSet->getAttributeList());
    const OrvoStateSet::TextureAttributeList& textures = stateSet->getTextureAttributeList();
    // Grows but never shrinks here, so a unit used by an earlier set keeps its stacks and
    // defaults.
    if (m_textureUnitStacks.size() < textures.size())
        m_textureUnitStacks.resize(textures.size());
    for (size_t unit = 0; unit < textures.size(); ++unit)
        pushAttributes(m_textureUnitStacks[unit], textures[unit]);
    for (const auto& [name, entry] : stateSet->getUniformList())
        pushEntry(m_uniformStacks[name].entries, entry);
}

void OrvoRenderSceneVistor::popStateSet()
{
    if (m_stateSetStack.empty())
        return;
    OrvoStateSet* stateSet = m_stateSetStack.back();
    // Stacks that become empty stay in their maps; that is how applyState knows which state it has
    // to take back.
    for (const auto& item : stateSet->getModeList()) {
        std::vector<int>& values = m_modeStacks[item.first].values;
        if (!values.empty())
            values.pop_back();
    }
    popAttributes(m_attributeStacks, stateSet->getAttributeList());
    const OrvoStateSet::TextureAttributeList& textures = stateSet->getTextureAttributeList();
    for (size_t unit = 0; unit < textures.size() && unit < m_textureUnitStacks.size(); ++unit)
        popAttributes(m_textureUnitStacks[unit], textures[unit]);
    for (const auto& item : stateSet->getUniformList()) {
        auto& entries = m_uniformStacks[item.first].entries;
        if (!entries.empty())
            entries.pop_back();
    }
    m_stateSetStack.pop_back();
}

void OrvoRenderSceneVistor::applyState()
{
    // Attributes must precede uniforms: applying an OrvoProgram changes the current program, and
    // uniforms sent earlier would land in the previous one.
    applyModes();
    applyAttributes();
    applyTextureAttributes();
    applyUniforms();
}

void OrvoRenderSceneVistor::applyModes()
{
    for (auto& [capability, stack] : m_modeStacks) {
        // An empty stack counts as off, so a mode that was popped everywhere gets disabled.
        const bool on = !stack.values.empty() && (stack.values.back() & OrvoStateAttribute::ON);
        // Only changes are sent. A drawable that toggles one of these capabilities itself must
        // restore it, or the remembered value no longer matches GL.
        if (on == stack.last)
            continue;
        stack.last = on;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
}

void OrvoRenderSceneVistor::applyAttributes()
{
    for (auto& item : m_attributeStacks) {
        AttributeStack& stack = item.second;
        if (!stack.entries.empty()) {
            const spOrvoStateAttribute attribute = stack.entries.back().attribute;
            // The first use records a default of the same type, applied once the stack is empty.
            // For OrvoProgram the default holds no program, so the last one bound stays current.
            if (!stack.defaultAttribute)
                stack.defaultAttribute = attribute->cloneType();
            // Applied without a test for an unchanged attribute: OrvoProgram chooses between its
            // two programs by the clip planes in effect, so the same attribute can lead to a
            // different program at the next drawable.
            attribute->apply(*this);
        } else if (stack.defaultAttribute) {
            stack.defaultAttribute->apply(*this);
        }
    }
}

void OrvoRenderSceneVistor::applyTextureAttributes()
{
    for (size_t unit = 0; unit < m_textureUnitStacks.size(); ++unit) {
        for (auto& item : m_textureUnitStacks[unit]) {
            AttributeStack& stack = item.second;
            const bool fromStack = !stack.entries.empty();
            const spOrvoStateAttribute attribute =
                fromStack ? stack.entries.back().attribute : stack.defaultAttribute;
            // Compared by pointer, so an attribute changed in place is not applied again until a
            // different one has been applied to this unit under the same key.
            if (!attribute || attribute == stack.lastApplied)
                continue;
            // Texture calls act on the active unit, so it is selected before the attribute is
            // applied, and remembered to avoid repeated switches.
            if (int(unit) != m_activeTextureUnit && m_glInitialized) {
                glActiveTexture(GL_TEXTURE0 + GLenum(unit));
                m_activeTextureUnit = int(unit);
            }
            attribute->apply(*this);
            stack.lastApplied = attribute;
            if (fromStack && !stack.defaultAttribute)
                stack.defaultAttribute = attribute->cloneType();
        }
    }
}

void OrvoRenderSceneVistor::applyUniforms()
{
    if (!m_currentProgram)
        return;
    for (const auto& item : m_uniformStacks) {
        // A name whose stack is empty is not written; the program object keeps the value it
        // received last.
        if (!item.second.entries.empty())
            item.second.entries.back().uniform->apply(m_currentProgram);
    }
}

bool OrvoRenderSceneVistor::shaderClipInEffect() const
{
    // The answer comes from the stacks and not from the program, so it is already valid while
    // attributes are applied, before the uniforms are sent.
    static const QString names[] = {QStringLiteral("u_clipPlane"), QStringLiteral("d_clipPlane")};
    for (const QString& name : names) {
        const auto found = m_uniformStacks.find(name);
        if (found != m_uniformStacks.end() && !found->second.entries.empty()
            && planeCanClip(found->second.entries.back().uniform->getValue().value<QVector4D>()))
            return true;
    }
    return false;
}

bool OrvoRenderSceneVistor::pushNodeStateSet(OrvoNode& node)
{
    OrvoStateSet* stateSet = node.getStateSet().data();
    if (!stateSet)
        return false;
    // The result must be handed to popNodeStateSet: for a node without a set, an unconditional pop
    // would remove the parent's.
    pushStateSet(stateSet);
    return true;
}

void OrvoRenderSceneVistor::popNodeStateSet(bool pushed)
{
    if (pushed)
        popStateSet();
}

void OrvoRenderSceneVistor::pushMatrices(const QMatrix4x4& model, const QMatrix4x4& modelView)
{
    m_modelStack.push_back(model);
    m_modelViewStack.push_back(modelView);
}

void OrvoRenderSceneVistor::popMatrices()
{
    if (!m_modelStack.empty())
        m_modelStack.pop_back();
    popModelViewMatrix();
}

int OrvoRenderSceneVistor::mirrorValue() const
{
    if (!m_currentInstance)
        return 0;
    const int flags = m_currentInstance->getMirrorFlags();
    // Up to 7, these are the values with an odd number of set bits; 3, 5 and 6 have two and give
    // 0.
    return (flags == 1 || flags == 2 || flags == 4 || flags == 7) ? 1 : 0;
}

void OrvoRenderSceneVistor::setDrawableUniforms(QOpenGLShaderProgram* program) const
{
    const OrvoTrayExtents& tray = trayExtents();
    // Written after applyState, so these values replace those of state-set uniforms with the same
    // names. Qt ignores names that the program does not declare.
    program->setUniformValue("proj", m_projectionMatrix);
    program->setUniformValue("view", m_viewMatrix);
    program->setUniformValue("model", currentModelMatrix());
    program->setUniformValue("notraymodel", m_instanceLocalMatrix);
    program->setUniformValue("projection", m_projectionMatrix);
    program->setUniformValue("modelView", currentModelViewMatrix());
    program->setUniformValue("z", tray.height);
    // Half sizes: a tray width of 200 gives x = 100.
    program->setUniformValue("y", GLfloat(tray.depth * 0.5f));
    program->setUniformValue("x", GLfloat(tray.width * 0.5f));
    program->setUniformValue("beyondcolor", rgb255(255, 62, 20));
    program->setUniformValue("beyondWithNoSelectColor", rgb255(255, 128, 96));
    program->setUniformValue("select", m_instanceSelected ? 1 : 0);
    program->setUniformValue("clipcolorplane", m_instanceClipColorPlane);
    program->setUniformValue("mirror", mirrorValue());
}

void OrvoRenderSceneVistor::apply(OrvoNode& node)
{
    const bool pushed = pushNodeStateSet(node);
    traverse(node);
    popNodeStateSet(pushed);
}

void OrvoRenderSceneVistor::apply(OrvoGroup& node)
{
    const bool pushed = pushNodeStateSet(node);
    traverse(node);
    popNodeStateSet(pushed);
}

void OrvoRenderSceneVistor::apply(OrvoTransform& node)
{
    const bool pushed = pushNodeStateSet(node);
    QMatrix4x4 modelView = currentModelViewMatrix();
    // The transform is multiplied onto the parent's matrix. It is done twice because the model
    // matrix must stay free of the view part that the model-view matrix carries.
    node.computeLocalToWorldMatrix(modelView);
    QMatrix4x4 model = currentModelMatrix();
    node.computeLocalToWorldMatrix(model);
    pushMatrices(model, modelView);
    traverse(node);
    popMatrices();
    popNodeStateSet(pushed);
}

void OrvoRenderSceneVistor::apply(OrvoGumLineInstance& node)
{
    const bool pushed = pushNodeStateSet(node);
    QMatrix4x4 modelView = currentModelViewMatrix();
    node.computeLocalToWorldMatrix(modelView);
    // Only the model-view matrix is pushed, so drawables below still get the parent's model
    // matrix; the pop must match and leave the model stack alone.
    pushModelViewMatrix(modelView);
    traverse(node);
    popModelViewMatrix();
    popNodeStateSet(pushed);
}

void OrvoRenderSceneVistor::pushPlacedMatrices(const OrvoTransform& node)
{
    QMatrix4x4 modelView = currentModelViewMatrix();
    node.computeLocalToWorldMatrix(modelView);
    QMatrix4x4 model = currentModelMatrix();
    node.computeLocalToWorldMatrix(model);
    // Starting from the identity leaves the node's own transform without those of its ancestors,
    // sent to shaders as notraymodel.
    m_instanceLocalMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_instanceLocalMatrix);
    pushMatrices(model, modelView);
}

void OrvoRenderSceneVistor::apply(OrvoModelInstance& node)
{
    // mirrorValue reads this pointer. It stays set after the traversal, until the next model
    // instance or a reset replaces it.
    m_currentInstance = &node;
    const bool pushed = pushNodeStateSet(node);
    pushPlacedMatrices(node);
    m_instanceSelected = node.isSelected();
    m_instanceClipColorPlane = node.clipColorPlane();
    traverse(node);
    popMatrices();
    popNodeStateSet(pushed);
}

void OrvoRenderSceneVistor::apply(OrvoSupportInstance& node)
{
    if (m_skipSupports)
        return;
    node.setTransparency(m_supportTransparency);
    // The shared pointer keeps the set alive until the pop below, since the stack holds only a
    // plain pointer.
    const spOrvoStateSet stateSet = node.getStateSet();
    if (stateSet) {
        const float transparent = isTouchPoint(node) ? 1.0f : m_supportTransparency;
        // PROTECTED keeps this value even under an OVERRIDE from above, so types 1 and 8 stay at
        // 1.0; labelSupportArea has no such protection. Both must be added before the push, which
        // copies the entries onto the stacks.
        stateSet->addUniform(spOrvoUniform::create(QStringLiteral("material.transparent"), transparent),
                             OrvoStateAttribute::PROTECTED);
        stateSet->addUniform(spOrvoUniform::create(QStringLiteral("labelSupportArea"), false),
                             OrvoStateAttribute::ON);
        pushStateSet(stateSet.data());
    }
    pushPlacedMatrices(node);
    traverse(node);
    popMatrices();
    popNodeStateSet(bool(stateSet));
}

void OrvoRenderSceneVistor::apply(OrvoDrawable& node)
{
    const bool pushed = pushNodeStateSet(node);
    // Runs after the push so that the drawable's own set takes part.
    applyState();
    if (m_currentProgram) {
        setDrawableUniforms(m_currentProgram);
        m_renderInfo.program = m_currentProgram;
        node.draw(m_renderInfo);
    }
    popNodeStateSet(pushed);
}

void OrvoRenderSceneVistor::apply(OrvoBillBoard& node)
{
    // The adjusted matrix serves this one draw and is not pushed, as the billboard's children are
    // not traversed. Besides state-set uniforms, its program receives only the three values below.
    QMatrix4x4 modelView = currentModelViewMatrix();
    node.computeMatrix(modelView);
    const bool pushed = pushNodeStateSet(node);
    applyState();
    if (m_currentProgram) {
        m_currentProgram->setUniformValue("projection", m_projectionMatrix);
        m_currentProgram->setUniformValue("modelView", modelView);
        m_currentProgram->setUniformValue("mirror", mirrorValue());
        m_renderInfo.program = m_currentProgram;
        node.draw(m_renderInfo);
    }
    popNodeStateSet(pushed);
}
