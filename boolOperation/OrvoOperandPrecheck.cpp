/*
 * Runs one operand check at a time on a background thread that starts with the first queued model
 * and lives until destruction. A request puts a world copy into a single pending slot, where a
 * newer one replaces it, and raises the stop flag so that the thread can turn to it. The mutex
 * guards the slot, the keys and the running flag; the check itself runs unlocked and hears of a
 * stop only through the atomic flag.
 */
#include "boolOperation/OrvoOperandPrecheck.h"

#include "boolOperation/ExactMeshBridge.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/detail/OrvoOwnedExactSoup.h"
#include "exact/OperandCheckAhead.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <chrono>

OrvoOperandPrecheck::~OrvoOperandPrecheck()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The thread tests m_quit before it clears m_stop, so a stop raised here is not lost. The
        // join must come after the lock is released, since the thread needs the mutex to leave its
        // loop.
        m_quit = true;
        m_pending.reset();
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool OrvoOperandPrecheck::Key::operator==(const Key& o) const
{
    return instance == o.instance && vertices == o.vertices && indices == o.indices && vertexCount == o.vertexCount
           && indexCount == o.indexCount && matrix == o.matrix;
}

OrvoOperandPrecheck::Key OrvoOperandPrecheck::keyOf(OrvoModelInstance& instance)
{
    Key key;
    key.instance = &instance;
    instance.computeLocalToWorldMatrix(key.matrix);
    if (const OrvoModelData* data = OrvoMeshInput::modelDataOf(instance)) {
        const auto vertices = data->vertexArrayShared();
        const auto indices = data->indexArrayShared();
        key.vertices = vertices ? vertices->constData() : nullptr;
        key.vertexCount = vertices ? vertices->size() : 0;
        key.indices = indices ? indices->constData() : nullptr;
        key.indexCount = indices ? indices->size() : 0;
    }
    return key;
}

void OrvoOperandPrecheck::checkAhead(OrvoModelInstance& instance)
{
    const Key key = keyOf(instance);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (key == m_lastKey)
            return;
    }
    // The copy is made without the lock, so the thread is not held up by it. The key is recorded
    // only afterwards, so a model whose copy failed or was empty is tried again at the next
    // request.
    auto model = std::make_unique<OrvoModelData>();
    if (!OrvoMeshInput::worldCopy(instance, *model) || OrvoMeshInput::isEmpty(*model))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastKey = key;
        m_pending = std::move(model);
        m_pendingKey = key;
        // Meant for the check now running; run() clears the flag when it takes the pending model.
        m_stop = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

void OrvoOperandPrecheck::settleBefore(OrvoModelInstance& instance)
{
    const Key key = keyOf(instance);
    std::unique_lock<std::mutex> lock(m_mutex);
    // A queued check is no further on than the job's own.
    if (m_pending) {
        m_pending.reset();
        // With the last key forgotten, a later checkAhead can queue the same model again.
        m_lastKey = Key();
        m_idle.notify_all();
    }
    if (!m_running)
        return;
    if (m_runningKey != key) {
        m_stop = true;
        m_lastKey = Key();
        return;
    }
    // The wait releases the mutex, which the thread needs to clear m_running.
    m_idle.wait(lock, [this] { return !m_running; });
}

void OrvoOperandPrecheck::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.reset();
    m_stop = true;
    m_lastKey = Key();
    m_idle.notify_all();
}

bool OrvoOperandPrecheck::waitUntilIdle(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !busyLocked(); });
}

void OrvoOperandPrecheck::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_quit || m_pending; });
        if (m_quit)
            return;
        const std::unique_ptr<OrvoModelData> model = std::move(m_pending);
        m_runningKey = m_pendingKey;
        m_running = true;
        // Cleared under the same lock that empties the slot: a stop aimed at the former check
        // cannot end this one, while a stop raised from here on still reaches it.
        m_stop = false;
        lock.unlock();
        bool sound = false;
        {
            OrvoOwnedExactSoup soup;
            ExactMeshBridge().modelDataToExactMesh(*model, &soup.soup);
            sound = exact::checkOperandAhead(soup.soup, m_stop);
        }
        lock.lock();
        m_running = false;
        if (sound)
            ++m_sound;
        m_idle.notify_all();
    }
}
