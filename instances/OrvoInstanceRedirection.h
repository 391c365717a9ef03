#pragma once

#include "instances/ArrangeSnapshot.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

class OrvoProgressHandler;

// Turns a model so that its largest set of triangles sharing one face normal
// faces the build platform (-Z), then tilts it a little at random. It works
// on a snapshot of the model, never on the scene; the arrange job owns one.
class OrvoInstanceRedirection : public QObject
{
    Q_OBJECT
public:
    enum WorkStatus { Cancelled = 2 };
    // Triangles counted between two looks at the cancel flag.
    static constexpr int kTrianglesPerPoll = 4096;

    explicit OrvoInstanceRedirection(QObject* parent = nullptr);
    ~OrvoInstanceRedirection() override;

    // False when cancelled: the snapshot keeps its rotation and the progress
    // is set to 0. Reports i / n .. (i + 1) / n of the handler's stage.
    bool autoOrient(ArrangeSnapshot& entry, OrvoProgressHandler* handler, int i, int n);
    // The tilt: 5..14 degrees about X, -6..-4 about Y, 10..19 about Z, drawn
    // from the random source.
    void perturbRotation(ArrangeSnapshot& entry);

    // Any thread. The flag holds until reset, so a cancel between two models
    // is not lost.
    void cancel() { m_cancel.store(true); }
    void reset() { m_cancel.store(false); }
    bool isCancelled() const { return m_cancel.load(); }

    // Where the tilt's three values come from; by default the process-wide
    // generator. Tests and benchmarks give a seeded one.
    void setRandomSource(std::function<std::uint32_t()> source);

    // The turn that brings the mesh-coordinate normal, as the scene shows it
    // under the snapshot's transform, to -Z.
    static QQuaternion turnToFloor(const ArrangeSnapshot& entry, const QVector3D& meshNormal);

private:
    std::atomic<bool> m_cancel{false};
    std::function<std::uint32_t()> m_random;
};
