#pragma once

#include <QMatrix4x4>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class OrvoModelData;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;

namespace detail {
class OrvoProbeMesh;
}

// The GL objects the off-screen probes share while a run lasts, in the
// context current on this thread: one probe program, one framebuffer per
// size and one probe buffer per mesh and placement. The first scope made on
// a thread owns them and frees them when it ends, with the context still
// current; scopes made while it lasts borrow it, so a probe run on its own
// cleans up after itself and a generation run keeps everything for all its
// probes.
class OrvoProbeScope
{
public:
    // Any number of probes and draws, for the benchmarks and the tests.
    struct Counters
    {
        std::atomic<std::uint64_t> probes{0};
        std::atomic<std::uint64_t> trianglesDrawn{0};
        std::atomic<std::uint64_t> buffersBuilt{0};
    };

    OrvoProbeScope();
    ~OrvoProbeScope();
    OrvoProbeScope(const OrvoProbeScope&) = delete;
    OrvoProbeScope& operator=(const OrvoProbeScope&) = delete;

    // A context is current and the program compiled and linked.
    bool isReady();
    // Why the scope is not ready, or why a framebuffer could not be made.
    QString failure() const;
    bool hasFailed() const;

    QOpenGLShaderProgram* program();
    // Complete colour and depth framebuffer of the size, reused; null (and
    // a failure noted) when the size is not possible or it is incomplete.
    QOpenGLFramebufferObject* framebuffer(int width, int height);
    // The probe buffer of the mesh as the world matrix places it, made on
    // first use and kept while the mesh's geometry stays the same.
    detail::OrvoProbeMesh* probeMesh(const OrvoModelData& mesh, const QMatrix4x4& world);
    // While this scope lasts, the buffers that probes of the thread build
    // call the poll in their long loops; a throw from it cancels the build,
    // and the buffer is built again on its next use. The scope's end restores
    // the poll that was set before.
    void setPoll(std::function<void()> poll);
    // The largest framebuffer side this context allows.
    int maxFramebufferSide();

    // Whether probes draw only the triangles their view meets (default) or all.
    static void setCulledDraws(bool culled);
    static bool culledDraws();
    // Shader resources of the probe program; empty restores the built-in ones.
    static void setShaderSources(const QString& vertex, const QString& fragment);
    static Counters& counters();

private:
    struct State;
    static thread_local State* s_active;
    State* m_state = nullptr;
    bool m_owner = false;
    bool m_pollSet = false;
    std::function<void()> m_previousPoll;
};
