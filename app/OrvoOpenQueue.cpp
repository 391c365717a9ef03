/*
 * Queues open requests in arrival order and merges neighbours on the way out, asking
 * OrvoFileRouter which of them only open models.
 */
#include "app/OrvoOpenQueue.h"

#include "app/OrvoFileRouter.h"

namespace {

bool loadsOnlyModels(const QStringList& files)
{
    return OrvoFileRouter::route(files).action == OrvoFileRouter::Action::OpenModels;
}

}  // namespace

void OrvoOpenQueue::enqueue(const QStringList& files, bool keepOriCoord)
{
    if (!files.isEmpty())
        m_requests.append(Request{files, keepOriCoord});
}

OrvoOpenQueue::Request OrvoOpenQueue::takeNext()
{
    // enqueue drops empty lists, so an empty result means an empty queue.
    if (m_requests.isEmpty())
        return Request{};
    Request next = m_requests.takeFirst();
    if (!loadsOnlyModels(next.files))
        return next;
    // Stops at the first mismatch: models A and B, project P, model C come out as A+B, P, C.
    while (!m_requests.isEmpty() && m_requests.first().keepOriCoord == next.keepOriCoord
           && loadsOnlyModels(m_requests.first().files))
        next.files += m_requests.takeFirst().files;
    return next;
}
