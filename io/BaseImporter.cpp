/*
 * Runs a model load and carries its cancel state and progress. loadModel presets the unit and
 * calls load; readInto has a reader fill a triangle soup and then moves it into the model data. A
 * cancel reaches a reader through its own token or, without one, through a shared flag, and
 * throwIfCanceled turns it into an exception.
 */
#include "io/BaseImporter.h"
#include "io/detail/OrvoIoLog.h"

#include "core/OrvoConstants.h"
#include "core/OrvoProgressHandler.h"
#include "io/OrvoSoupTransfer.h"
#include "scene/OrvoModelData.h"

#include <QDebug>
#include <QFileInfo>

#include <mutex>

std::atomic<bool> BaseImporter::s_canceled{false};

namespace {

// The token of the current load, kept only while its job holds it.
struct CurrentLoad {
    std::mutex mutex;
    std::weak_ptr<OrvoCancelToken> token;
};

CurrentLoad& currentLoad()
{
    static CurrentLoad load;
    return load;
}

}  // namespace

BaseImporter::~BaseImporter() = default;

void BaseImporter::loadModel(const QString& path, OrvoModelData& modelData)
{
    modelData.setUnit(OrvoConst::UnitMillimeter);
    load(path, modelData);
    qCInfo(lcIo) << "Loading model:" << path;
}

void BaseImporter::readInto(const QString& path, OrvoModelData& modelData)
{
    OrvoTriangleSoup soup;
    soup.unitName = modelData.getUnit();
    // If this throws, the soup has not been moved yet and the model data stays as it was.
    readSoup(path, soup);
    OrvoSoupTransfer::moveInto(soup, modelData);
}

void BaseImporter::setCanceled(bool canceled)
{
    s_canceled.store(canceled, std::memory_order_relaxed);
    if (!canceled)
        return;
    CurrentLoad& load = currentLoad();
    const std::lock_guard<std::mutex> lock(load.mutex);
    if (const spOrvoCancelToken token = load.token.lock())
        token->cancel();
}

spOrvoCancelToken BaseImporter::beginCurrentLoad()
{
    // A run of loads starts clear for the readers without a token, too.
    s_canceled.store(false, std::memory_order_relaxed);
    auto token = std::make_shared<OrvoCancelToken>();
    CurrentLoad& load = currentLoad();
    const std::lock_guard<std::mutex> lock(load.mutex);
    // Replaces the token of an earlier load, which setCanceled then no longer reaches.
    load.token = token;
    return token;
}

bool BaseImporter::isCanceled() const
{
    // A token takes precedence: the shared flag is ignored even when it is set.
    if (m_cancelToken)
        return m_cancelToken->isCanceled();
    return s_canceled.load(std::memory_order_relaxed);
}

bool BaseImporter::hasSuffix(const QString& path, const char* suffix)
{
    const QString name = QFileInfo(path).fileName();
    // The last dot counts: part.v2.STL has the suffix stl. The suffix argument must be lower case,
    // as just the file's side is lowered.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return name.mid(dot + 1).toLower() == QLatin1String(suffix);
}

void BaseImporter::throwIfCanceled() const
{
    if (isCanceled())
        throw ImportCanceled;
}

void BaseImporter::reportProgress(float fraction) const
{
    if (m_progressHandler)
        m_progressHandler->setStageProgress(fraction);
}
