#pragma once

#include <QSemaphore>

class QObject;

// Keeps the thread an object lives on busy from construction until release()
// (or the end of the hold): a task posted to that thread waits, so that work
// asked of the object meanwhile queues behind it.
class ThreadHold
{
public:
    explicit ThreadHold(QObject* onThreadOf);
    ~ThreadHold();
    ThreadHold(const ThreadHold&) = delete;
    ThreadHold& operator=(const ThreadHold&) = delete;

    void release();

private:
    QSemaphore m_started;
    QSemaphore m_release;
    bool m_released = false;
};
