#pragma once

#include <QList>
#include <QStringList>

// Open requests that arrived while a job ran (hand-overs from later starts,
// the open dialog), kept in order until the workspace is free again.
class OrvoOpenQueue
{
public:
    struct Request
    {
        QStringList files;
        bool keepOriCoord = false;
    };

    void enqueue(const QStringList& files, bool keepOriCoord);
    bool isEmpty() const { return m_requests.isEmpty(); }
    int size() const { return int(m_requests.size()); }

    // The first request, joined with the requests after it while all of them
    // only load models with the same coordinate choice, so that they load as
    // one; anything else (a project, a slice file) goes on its own.
    Request takeNext();

private:
    QList<Request> m_requests;
};
