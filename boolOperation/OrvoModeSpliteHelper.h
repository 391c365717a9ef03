#pragma once

#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QObject>
#include <QPointer>

// The cut tool of the process. Its cut-plane transform hangs under the
// view's camera and stays hidden until a cut is set up.
class OrvoModeSpliteHelper : public QObject
{
    Q_OBJECT

public:
    // Made on first call, thread-safe, destroyed at exit.
    static OrvoModeSpliteHelper* instance();

    OrvoModeSpliteHelper();
    ~OrvoModeSpliteHelper() override;

    const spOrvoPositionAttitudeTransfrom& planeTransform() const { return m_planeTransform; }

    // The view that uses the tool (not owned).
    void setView(QObject* view) { m_view = view; }
    QObject* view() const { return m_view; }

Q_SIGNALS:
    void sig_update();

private:
    spOrvoPositionAttitudeTransfrom m_planeTransform;
    QPointer<QObject> m_view;
};
