#include "io/BaseImporter.h"

#include "core/OrvoConstants.h"
#include "core/OrvoProgressHandler.h"
#include "io/OrvoSoupTransfer.h"
#include "scene/OrvoModelData.h"

#include <QDebug>
#include <QFileInfo>

std::atomic<bool> BaseImporter::s_canceled{false};

BaseImporter::~BaseImporter() = default;

void BaseImporter::loadModel(const QString& path, OrvoModelData& modelData)
{
    modelData.setUnit(OrvoConst::UnitMillimeter);
    load(path, modelData);
    qInfo() << "Loading model:" << path;
}

void BaseImporter::readInto(const QString& path, OrvoModelData& modelData)
{
    OrvoTriangleSoup soup;
    soup.unitName = modelData.getUnit();
    readSoup(path, soup);
    OrvoSoupTransfer::moveInto(soup, modelData);
}

void BaseImporter::setCanceled(bool canceled)
{
    s_canceled.store(canceled, std::memory_order_relaxed);
}

bool BaseImporter::isCanceled()
{
    return s_canceled.load(std::memory_order_relaxed);
}

bool BaseImporter::hasSuffix(const QString& path, const char* suffix)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return name.mid(dot + 1).toLower() == QLatin1String(suffix);
}

void BaseImporter::throwIfCanceled()
{
    if (isCanceled())
        throw ImportCanceled;
}

void BaseImporter::reportProgress(float fraction) const
{
    if (m_progressHandler)
        m_progressHandler->setStageProgress(fraction);
}
