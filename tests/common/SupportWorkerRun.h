#pragma once

#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportPoint.h"
#include "supports/OrvoSupportParam.h"

#include <QByteArray>
#include <QList>

#include <functional>

class QOpenGLContext;

// Support generation up to placement as the job runs it, for the tests.
namespace SupportWorkerRun {

// The records' numbers and links as bytes, to compare two runs exactly.
QByteArray recordBytes(const QList<spOrvoSupportPoint>& records);

// Every step up to placement in the context current on this thread.
QByteArray placeHere(OrvoModelInstance& instance, const OrvoSupportParam::Snapshot& parameters);

struct WorkerResult
{
    bool current = false;  // the worker's context became current
    QByteArray records;
};

// The same on a worker thread, in a context that shares with `share` and is
// current there on an off-screen surface of its format; `tick` runs on the
// calling thread until the worker ends.
WorkerResult placeOnWorker(QOpenGLContext& share, OrvoModelInstance& instance,
                           const OrvoSupportParam::Snapshot& parameters, const std::function<void()>& tick);

}  // namespace SupportWorkerRun
