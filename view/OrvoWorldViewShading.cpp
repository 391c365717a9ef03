// Render state of the tray view: what each node's state set names, filled
// once the GL context exists.
#include "view/OrvoWorldView.h"

#include "scene/BlendFunc.h"
#include "scene/LineWidth.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProgram.h"
#include "scene/PolygonOffset.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QColor>

namespace {

// These flags go with each mode, attribute or uniform. The choice matters for the two front
// material uniforms, which the scene root, the models' own sets and the highlight sets all name.
constexpr int On = OrvoStateAttribute::ON;
constexpr int Override = OrvoStateAttribute::OVERRIDE;
constexpr int Protected = OrvoStateAttribute::PROTECTED;

const QString kFlatVertex = QStringLiteral(":/shader/vshader.glsl");
const QString kFlatFragment = QStringLiteral(":/shader/fshader.glsl");
const QString kLitVertex = QStringLiteral(":/shader/vshaderLight.glsl");
const QString kLitFragment = QStringLiteral(":/shader/fshaderLight.glsl");
const QString kPickVertex = QStringLiteral(":/shader/vshaderPicked.glsl");
const QString kPickFragment = QStringLiteral(":/shader/fshaderPicked.glsl");
const QString kTextureVertex = QStringLiteral(":/shader/vshaderTexture.glsl");
const QString kTextureFragment = QStringLiteral(":/shader/fshaderTexture.glsl");

// Scales 0 to 255 channels to the 0 to 1 range of the material uniforms: rgb(0, 163, 224) becomes
// about (0, 0.639, 0.878).
QVector3D rgb(int r, int g, int b)
{
    return QVector3D(float(r), float(g), float(b)) / 255.0f;
}

// The four colours are the cases of selected or not and hovered or not, as applyNormalMaterial and
// applyHoverMaterial choose them.
const QVector3D kModelColour = rgb(97, 155, 168);
const QVector3D kSelectedColour = rgb(0, 163, 224);
const QVector3D kHoverColour = rgb(0, 186, 255);
const QVector3D kHoverUnselectedColour = rgb(134, 190, 205);

// The uniform's type follows the type held in the variant, so the literal at the call site decides
// it: 16.0f makes a float uniform and a bare 0 an integer one.
void addUniform(OrvoStateSet& set, const QString& name, const QVariant& value, int flags = On)
{
    spOrvoUniform uniform;
    switch (value.typeId()) {
    case QMetaType::QVector3D:
        uniform = spOrvoUniform::create(name, value.value<QVector3D>());
        break;
    case QMetaType::QVector4D:
        uniform = spOrvoUniform::create(name, value.value<QVector4D>());
        break;
    case QMetaType::Int:
        uniform = spOrvoUniform::create(name, value.toInt());
        break;
    default:
        // Types without a case of their own end up here as a float. A variant that cannot be
        // converted gives 0 with no error, so a new uniform type needs its own case.
        uniform = spOrvoUniform::create(name, value.toFloat());
        break;
    }
    set.addUniform(uniform, flags);
}

void addMaterial(OrvoStateSet& set, const QVector3D& colour)
{
    addUniform(set, QStringLiteral("material.ambient"), colour);
    addUniform(set, QStringLiteral("material.diffuse"), colour);
    addUniform(set, QStringLiteral("material.specular"), QVector3D(0.2f, 0.2f, 0.2f));
    addUniform(set, QStringLiteral("material.shininess"), 16.0f);
    addUniform(set, QStringLiteral("material.transparent"), 1.0f);
}

void addLight(OrvoStateSet& set)
{
    addUniform(set, QStringLiteral("light.ambient"), QVector3D(0.5f, 0.5f, 0.5f));
    addUniform(set, QStringLiteral("light.diffuse"), QVector3D(1, 1, 1));
    addUniform(set, QStringLiteral("light.specular"), QVector3D(1, 1, 1));
    addUniform(set, QStringLiteral("light.position"), QVector3D(1000, 1000, 1000));
}

// Names the same two uniforms as writeMaterial, but with Protected instead of On. Specular,
// shininess and transparency are left to other state sets.
void addHighlight(OrvoStateSet& set, const QVector3D& colour)
{
    addUniform(set, QStringLiteral("material.ambient"), colour, Protected);
    addUniform(set, QStringLiteral("material.diffuse"), colour, Protected);
}

void addBlending(OrvoStateSet& set)
{
    // Source alpha weighs the new colour against what is already drawn. The 0.2 grey fill of the
    // drag polygon at alpha 0.5 gives 0.2 * 0.5 + 1.0 * 0.5 = 0.6 over white.
    set.setMode(GL_BLEND, On);
    set.setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

// Writes into the model's own state set, so the colour stays there until the next write, whatever
// flags the scene root uses meanwhile.
void writeMaterial(OrvoModelInstance* instance, const QVector3D& colour)
{
    if (!instance)
        return;
    OrvoStateSet& set = *instance->getOrCreateStateSet();
    addUniform(set, QStringLiteral("material.ambient"), colour);
    addUniform(set, QStringLiteral("material.diffuse"), colour);
}

}  // namespace

void OrvoWorldView::setProgram(const spOrvoStateSet& stateSet, const QString& vertex, const QString& fragment,
                               bool withUnclipped)
{
    const QSharedPointer<QOpenGLShaderProgram> program = loadProgram(vertex, fragment);
    // A program that failed stays out of the state set, so it is never bound.
    if (!program)
        return;
    auto attribute = QSharedPointer<OrvoProgram>::create(program);
    // The second program is built from the same two sources with NO_CLIP_PLANES passed along. Both
    // versions have to keep compiling when the shaders change.
    if (withUnclipped)
        attribute->setUnclippedProgram(loadProgram(vertex, fragment, "NO_CLIP_PLANES"));
    // The list and the state set share one attribute object, so emptying it through the list also
    // reaches the state set that names it.
    d->programAttributes.append(attribute);
    stateSet->setAttribute(attribute);
}

// The five steps dereference their nodes and highlight sets without a test, so all of these must
// exist before this runs.
void OrvoWorldView::setUpStateSets()
{
    setUpTopGroup();
    setUpSceneRoot();
    setUpImageGroup();
    setUpGadgets();
    setUpHighlights();
}

void OrvoWorldView::setUpTopGroup()
{
    const spOrvoStateSet set = d->topGroup->getOrCreateStateSet();
    set->setMode(GL_DEPTH_TEST, On);
    set->setMode(GL_MULTISAMPLE, On);
    setProgram(set, kFlatVertex, kFlatFragment);
}

void OrvoWorldView::setUpSceneRoot()
{
    const spOrvoStateSet set = d->sceneRoot->getOrCreateStateSet();
    addBlending(*set);
    // The layer sliders put their clip planes on this node, hence the program with an unclipped
    // version beside it.
    setProgram(set, kLitVertex, kLitFragment, true);
    addMaterial(*set, kModelColour);
    // The back faces use Override from the start. The front material above uses the default On,
    // and applyModeColour later switches its flag.
    addUniform(*set, QStringLiteral("backMaterial.ambient"), rgb(57, 145, 188), Override);
    addUniform(*set, QStringLiteral("backMaterial.diffuse"), rgb(100, 100, 100), Override);
    addLight(*set);
}

void OrvoWorldView::setUpImageGroup()
{
    const spOrvoStateSet set = d->imageGroup->getOrCreateStateSet();
    set->setMode(GL_DEPTH_TEST, On);
    set->setMode(GL_MULTISAMPLE, On);
    setProgram(set, kLitVertex, kLitFragment, true);
    // The images start in the selected colour, and unlike the scene root this group gets no
    // blending and no back material.
    addMaterial(*set, kSelectedColour);
    addLight(*set);
}

void OrvoWorldView::setUpGadgets()
{
    const QVector4D bandColour(0.2f, 0.71f, 0.9f, 0.5f);
    const QVector4D fillColour(0.2f, 0.2f, 0.2f, 0.5f);
    const QVector4D orange(1.0f, 0.5f, 0.0f, 1.0f);
    // Only the first entry spells out the pair type, and the other two brace lists take it from
    // there. Removing it would leave the loop without a type to deduce.
    for (const auto& [node, colour] : {std::pair<OrvoNode*, QVector4D>{d->dragRect.data(), bandColour},
                                       {d->dragOutline.data(), bandColour},
                                       {d->dragFill.data(), fillColour}}) {
        const spOrvoStateSet set = node->getOrCreateStateSet();
        addBlending(*set);
        setProgram(set, kPickVertex, kPickFragment);
        addUniform(*set, QStringLiteral("color"), colour);
    }
    // The box and the two indicators below get a colour but no setProgram call, unlike the gadgets
    // in the loops.
    const spOrvoStateSet box = d->selectionBox->getOrCreateStateSet();
    box->setMode(GL_POLYGON_OFFSET_LINE, On);
    box->setAttribute(QSharedPointer<LineWidth>::create(1.5f));
    // Negative offsets pull the box lines towards the viewer in depth, so they are not lost in a
    // surface at the same depth. The mode above applies the offset to polygons drawn as lines.
    box->setAttribute(QSharedPointer<PolygonOffset>::create(-1.0f, -1.0f));
    addUniform(*box, QStringLiteral("color"), QVector4D(0.61f, 0.82f, 0.98f, 1.0f));
    const spOrvoStateSet arrow = d->normalIndicator->getOrCreateStateSet();
    arrow->setAttribute(QSharedPointer<LineWidth>::create(2.0f));
    addUniform(*arrow, QStringLiteral("color"), orange);
    addUniform(*d->hemispheroidIndicator->getOrCreateStateSet(), QStringLiteral("color"), orange);
    // The casts give the list one element type, because the tray indicator and the billboards are
    // different classes.
    for (OrvoNode* node : {static_cast<OrvoNode*>(d->trayIndicator.data()), static_cast<OrvoNode*>(d->moveIndicator.data()),
                           static_cast<OrvoNode*>(d->scaleIndicator.data())}) {
        const spOrvoStateSet set = node->getOrCreateStateSet();
        setProgram(set, kTextureVertex, kTextureFragment);
        // The 0 must stay an int so that addUniform takes its integer branch. A GLSL sampler takes
        // its texture unit as an integer.
        addUniform(*set, QStringLiteral("texture"), 0);
    }
}

void OrvoWorldView::setUpHighlights()
{
    addHighlight(*d->selectedStateSet, kSelectedColour);
    addHighlight(*d->hoverStateSet, rgb(0, 255, 107));
    addHighlight(*d->editMarkStateSet, rgb(52, 148, 6));
}

// Reads the selection at the time of the call, so it has to be called again after the selection
// changes.
void OrvoWorldView::applyNormalMaterial(OrvoModelInstance* instance) const
{
    if (instance)
        writeMaterial(instance, instance->isSelected() ? kSelectedColour : kModelColour);
}

void OrvoWorldView::applyHoverMaterial(OrvoModelInstance* instance) const
{
    if (instance)
        writeMaterial(instance, instance->isSelected() ? kHoverColour : kHoverUnselectedColour);
}

// Laying a face flat shows every model in one colour, over their selection
// and hover colours; the other modes let those through.
void OrvoWorldView::applyModeColour(bool override)
{
    // The colour is the same either way and only the flag changes. The models keep their own
    // colours in their own sets, so these show again once the flag is back to On.
    OrvoStateSet& set = *d->sceneRoot->getOrCreateStateSet();
    const int flags = override ? Override : On;
    addUniform(set, QStringLiteral("material.ambient"), kModelColour, flags);
    addUniform(set, QStringLiteral("material.diffuse"), kModelColour, flags);
}
