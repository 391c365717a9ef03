/*
 * Turns batches of handed-back models into scene content: unusable items are dropped, oversized or
 * inch-looking ones are rescaled after a question, and the rest go to the instance manager as
 * records. The four place methods differ in the checks they run and hand over through add(). The
 * inch check can enlarge a model 25.4 times, so it comes before the shrink check, and null
 * instances are filtered out before the shrink check dereferences them. The object keeps
 * references to the manager and the texts, so both must outlive it.
 */
#include "app/OrvoLoadResultPlacer.h"

#include "app/OrvoFileErrorBox.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceTexts.h"
#include "core/OrvoConstants.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoFloorInstanceVistor.h"
#include "scene/OrvoModelInstance.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

constexpr float kInch = 25.4f;
// A shrunk model fills nine tenths of the build extent on its limiting axis, which leaves a margin
// for rounding.
constexpr float kShrinkMargin = 0.9f;
constexpr int kChoiceYes = 1;

// Used when the current printer is unknown to the configuration store.
constexpr int kDefaultResolutionX = 2560;
constexpr int kDefaultResolutionY = 1600;
// In micrometres: with 2560 by 1600 pixels the defaults give inchCheckTray a tray of 192 by 120
// mm.
constexpr float kDefaultPixelSize = 75.0f;
constexpr int kDefaultBuildHeight = 200;

bool finite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Guards the build area and the tray: a zero build extent would become a divisor in limitingAxis.
bool positive(const QVector3D& v)
{
    return finite(v) && v.x() > 0.0f && v.y() > 0.0f && v.z() > 0.0f;
}

float component(const QVector3D& v, OrvoLoadResultPlacer::Axis axis)
{
    switch (axis) {
    case OrvoLoadResultPlacer::Axis::X:
        return v.x();
    case OrvoLoadResultPlacer::Axis::Y:
        return v.y();
    case OrvoLoadResultPlacer::Axis::Z:
        break;
    }
    return v.z();
}

// Run after a rescale, because a new scale can change the model's height over the tray.
void floorInstance(OrvoModelInstance& instance)
{
    OrvoFloorInstanceVistor floor;
    instance.accept(floor);
}

spOrvoInstanceRecord recordOf(const OrvoModelLoader::LoadItem& item)
{
    auto record = spOrvoInstanceRecord::create();
    record->instance = item._instance;
    record->sourcePath = item._name;
    record->supportGroup = item._supportGroup;
    record->supportList = item._supportInstances;
    return record;
}

// Items that carry an instance; a null one is a worker's fault, skipped and logged.
LoadItemArray withInstances(const LoadItemArray& items)
{
    LoadItemArray kept;
    for (const auto& item : items) {
        if (item._instance)
            kept.append(item);
        else
            qCWarning(lcApp) << "A handed-back model has no instance and is skipped:" << item._name;
    }
    return kept;
}

}  // namespace

OrvoLoadResultPlacer::OrvoLoadResultPlacer(OrvoModelInstanceManager& manager, const OrvoWorkspaceTexts& texts,
                                           QWidget* boxParent)
    : m_manager(manager), m_texts(texts), m_boxParent(boxParent)
{
}

QVector3D OrvoLoadResultPlacer::extentsOf(const OrvoBoundingBox& bound)
{
    // NaN marks an empty bound. finite() rejects it, so an empty mesh is neither an inch candidate
    // nor too big.
    if (!bound.valid())
        return QVector3D(NAN, NAN, NAN);
    return bound.maximum() - bound.minimum();
}

QVector3D OrvoLoadResultPlacer::inchCheckTray()
{
    const QString type = currentPrinterType()->printerType();
    const OrvoPrinterProperty property = OrvoPrinterConfigManager::instance()->getPrinterProperty(type);
    // One field that is not positive makes the whole entry unknown, so fields from the store are
    // not mixed with the defaults above.
    const bool known = property.width > 0 && property.height > 0 && property.pixelSize > 0.0f && property.z > 0;
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    settings.beginGroup(type);
    const float pixel =
        settings.value(QStringLiteral("PixelSize"), known ? property.pixelSize : kDefaultPixelSize).toFloat();
    const int resX = settings.value(QStringLiteral("ResolutionX"), known ? property.width : kDefaultResolutionX).toInt();
    const int resY =
        settings.value(QStringLiteral("ResolutionY"), known ? property.height : kDefaultResolutionY).toInt();
    const int resZ = settings.value(QStringLiteral("ResolutionZ"), known ? property.z : kDefaultBuildHeight).toInt();
    // X and Y are cut to whole millimetres: 1920 pixels of 47 micrometres give 90.24, which
    // becomes 90.
    return QVector3D(float(int(float(resX) * pixel * 0.001f)), float(int(float(resY) * pixel * 0.001f)),
                     float(resZ));
}

bool OrvoLoadResultPlacer::isInchCandidate(const OrvoBoundingBox& bound, const QString& unit, const QVector3D& tray)
{
    if (unit != OrvoConst::UnitMillimeter)
        return false;
    const QVector3D extents = extentsOf(bound);
    if (!finite(extents) || !positive(tray))
        return false;
    // On a tray of 192 by 120 by 200 mm a model passes up to about 7.56 by 4.72 by 7.87 mm.
    return extents.x() <= tray.x() / kInch && extents.y() <= tray.y() / kInch && extents.z() <= tray.z() / kInch;
}

// Compares axis with axis, without trying whether a turned model would fit.
bool OrvoLoadResultPlacer::isTooBig(const QVector3D& extents, const QVector3D& build)
{
    if (!finite(extents) || !positive(build))
        return false;
    return extents.x() > build.x() || extents.y() > build.y() || extents.z() > build.z();
}

// Needs a build area above zero on each axis, which shrinkFactor ensures through isTooBig. Ratios
// of 0.5, 0.9 and 0.7 skip the first branch and give Y.
OrvoLoadResultPlacer::Axis OrvoLoadResultPlacer::limitingAxis(const QVector3D& extents, const QVector3D& build)
{
    // Ratios compared directly, so a flat model (zero extent) needs no division by it.
    const float rx = extents.x() / build.x();
    const float ry = extents.y() / build.y();
    const float rz = extents.z() / build.z();
    if (ry < rx)
        return rz < rx ? Axis::X : Axis::Z;
    return ry > rz ? Axis::Y : Axis::Z;
}

// One factor serves the three axes, so the shape is kept, and taking it from the axis with the
// largest ratio makes the other two fit as well. A model of 300 mm on 200 mm of room gets 0.9 *
// 200 / 300 = 0.6.
float OrvoLoadResultPlacer::shrinkFactor(const QVector3D& extents, const QVector3D& build)
{
    if (!isTooBig(extents, build))
        return 1.0f;
    const Axis axis = limitingAxis(extents, build);
    const float model = component(extents, axis);
    const float room = component(build, axis);
    if (!(model > room))
        return 1.0f;
    return kShrinkMargin * (room / model);
}

bool OrvoLoadResultPlacer::ask(const QString& question) const
{
    // Only Yes counts: No and a closed box leave the models as they are.
    return OrvoMessageBox::showChoice(m_boxParent, m_texts.informationTitle, question, m_texts.yesButton, QString(),
                                      nullptr, m_texts.noButton) == kChoiceYes;
}

// Works on the unfiltered batch, hence its own tests for failed files and null instances. One
// question covers the candidates together, and a Yes rescales them all.
void OrvoLoadResultPlacer::checkModelSize(const LoadItemArray& items) const
{
    const QVector3D tray = inchCheckTray();
    QList<OrvoModelInstance*> candidates;
    for (const auto& item : items) {
        if (item._loaded && item._instance && isInchCandidate(item._instance->getBound(), item._instance->getUnit(), tray))
            candidates.append(item._instance.data());
    }
    if (candidates.isEmpty() || !ask(m_texts.inchQuestion))
        return;
    for (OrvoModelInstance* instance : candidates) {
        instance->setUnit(OrvoConst::UnitInch);
        // Multiplied, so a scale the model already had is kept.
        instance->setScale(instance->getScale() * kInch);
        floorInstance(*instance);
    }
}

// Expects items without null instances; its callers filter first. After one question for the batch
// each model gets its own factor, so the sizes of two shrunk models relative to each other can
// change.
void OrvoLoadResultPlacer::shrinkOversizedModels(const LoadItemArray& items) const
{
    const QString type = currentPrinterType()->printerType();
    const QVector3D build = OrvoPrinterConfigManager::instance()->getPrinterProperty(type).buildArea();
    QList<OrvoModelInstance*> tooBig;
    for (const auto& item : items) {
        if (isTooBig(extentsOf(item._instance->getBound()), build))
            tooBig.append(item._instance.data());
    }
    if (tooBig.isEmpty() || !ask(m_texts.tooBigQuestion))
        return;
    for (OrvoModelInstance* instance : tooBig) {
        const float factor = shrinkFactor(extentsOf(instance->getBound()), build);
        instance->setScale(instance->getScale() * factor);
        floorInstance(*instance);
    }
}

void OrvoLoadResultPlacer::placeProject(const LoadItemArray& items)
{
    const LoadItemArray kept = withInstances(items);
    for (const auto& item : kept) {
        if (!item._closed)
            item._instance->setDefective(true);
    }
    if (!kept.isEmpty())
        add(kept, false, true);
}

// With inPlace set, the place flag is not looked at and nothing can be left over. Otherwise place
// tells the manager whether to look for free spots, and the models it returns are named to the
// user.
void OrvoLoadResultPlacer::add(const LoadItemArray& items, bool place, bool inPlace)
{
    OrvoInstanceRecordList records;
    records.reserve(items.size());
    for (const auto& item : items)
        records.append(recordOf(item));
    if (inPlace) {
        m_manager.addInstancesInPlace(records);
        return;
    }
    const OrvoInstanceRecordList unplaced = m_manager.addInstancesWithUndo(records, place);
    if (!unplaced.isEmpty())
        reportUnplaced(unplaced);
}

void OrvoLoadResultPlacer::reportUnplaced(const OrvoInstanceRecordList& records) const
{
    QStringList names;
    for (const auto& record : records)
        names << QFileInfo(record->sourcePath).fileName();
    OrvoMessageBox::showWarning(m_boxParent, m_texts.warningTitle,
                                m_texts.noFreeSpot + QLatin1Char('\n') + names.join(QLatin1Char('\n')),
                                m_texts.okButton);
}

// The inch question appears before the boxes about unreadable files. A failed file gets its box
// and the loop goes on, so it does not hold back the others. Keeping the original coordinates
// means that add() is told not to look for free spots.
void OrvoLoadResultPlacer::placeLoaded(const LoadItemArray& items, bool keepOriCoord)
{
    checkModelSize(items);
    LoadItemArray accepted;
    for (const auto& item : items) {
        if (!item._loaded) {
            qCDebug(lcApp) << "!!!!!!!!!!!!!" << item._name;
            OrvoFileErrorBox::show(m_boxParent, m_texts.fileErrorTitle, m_texts.corruptFile, item._name);
            continue;
        }
        if (!item._instance) {
            qCWarning(lcApp) << "A loaded file came back without a model and is skipped:" << item._name;
            continue;
        }
        if (!item._closed)
            item._instance->setDefective(true);
        accepted.append(item);
    }
    if (accepted.isEmpty())
        return;
    shrinkOversizedModels(accepted);
    add(accepted, !keepOriCoord, false);
}

void OrvoLoadResultPlacer::placeComputed(const LoadItemArray& items, bool keepOriCoord)
{
    const LoadItemArray taken = withInstances(items);
    if (taken.isEmpty())
        return;
    shrinkOversizedModels(taken);
    add(taken, !keepOriCoord, false);
}

void OrvoLoadResultPlacer::placeRepaired(const LoadItemArray& items, bool inPlace)
{
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    // Read before add(), whose edits can set the flag.
    const bool wasDirty = sceneInfo->dirtyFlag();
    const LoadItemArray taken = withInstances(items);
    if (!taken.isEmpty()) {
        // A repaired model that goes back in place keeps its size, so no shrink question is asked.
        if (!inPlace)
            shrinkOversizedModels(taken);
        add(taken, true, inPlace);
    }
    // A repair alone does not ask for a save, but earlier unsaved edits still do.
    sceneInfo->clearDirty();
    if (wasDirty)
        sceneInfo->onSceneDirty();
    // The break limits this to one warning, however many meshes are still open.
    for (const auto& item : items) {
        if (!item._closed) {
            OrvoMessageBox::showWarning(nullptr, m_texts.warningTitle, m_texts.repairWarning, m_texts.okButton);
            break;
        }
    }
}
