/*
 * Parks another thread in a posted function between two semaphores.
 */
#include "common/ThreadHold.h"

#include <QMetaObject>
#include <QObject>

ThreadHold::ThreadHold(QObject* onThreadOf)
{
    QMetaObject::invokeMethod(onThreadOf, [this] {
        m_started.release();
        m_release.acquire();
    });
    // Returns once the thread is held. The object must live on another thread, or the function
    // would block this one.
    m_started.acquire();
}

ThreadHold::~ThreadHold()
{
    release();
}

void ThreadHold::release()
{
    if (m_released)
        return;
    m_released = true;
    m_release.release();
}
