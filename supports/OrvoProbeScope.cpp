/*
 * Builds, caches and frees the GL objects of the off-screen probes, all kept in one State per
 * owning scope. The constructor either borrows the thread's active State or creates one, and the
 * getters then fill it on demand: the program once, framebuffers by size, mesh buffers by mesh,
 * geometry stamp and placement. Borrowers hold a plain pointer to the State, so the owning scope
 * must end last. The culling switch, shader paths and counters are shared by the whole process,
 * hence the atomics and the mutex.
 */
#include "supports/OrvoProbeScope.h"

#include "scene/OrvoModelData.h"
#include "supports/detail/OrvoProbeMesh.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <map>
#include <vector>

namespace {

const QString kVertexShader = QStringLiteral(":/vshaderRendFaceForSupport.glsl");
const QString kFragmentShader = QStringLiteral(":/fshaderRendFaceForSupport.glsl");

std::atomic<bool> culled{true};
QMutex sourceMutex;
QString vertexSource;
QString fragmentSource;

// Copies both paths under one lock, so a program never mixes the vertex path of one
// setShaderSources call with the fragment path of another.
std::pair<QString, QString> shaderSources()
{
    QMutexLocker lock(&sourceMutex);
    return {vertexSource.isEmpty() ? kVertexShader : vertexSource,
            fragmentSource.isEmpty() ? kFragmentShader : fragmentSource};
}

// Exact comparison of the 16 floats: a placement that differs in the last bit counts as another
// one and gets its own buffer.
bool sameMatrix(const QMatrix4x4& a, const QMatrix4x4& b)
{
    return std::equal(a.constData(), a.constData() + 16, b.constData());
}

}  // namespace

struct OrvoProbeScope::State
{
    // The first three fields are the cache key, the buffer is what it finds.
    struct MeshEntry
    {
        const OrvoModelData* mesh;
        std::uint64_t stamp;
        QMatrix4x4 world;
        std::unique_ptr<detail::OrvoProbeMesh> buffer;
    };

    QOpenGLContext* context = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> program;
    // Set by the first build attempt, failed or not, so a broken shader is compiled and logged
    // once per State.
    bool programTried = false;
    QString failure;
    std::map<std::pair<int, int>, std::unique_ptr<QOpenGLFramebufferObject>> framebuffers;
    std::vector<MeshEntry> meshes;
    std::function<void()> poll;
    // 0 until the context has been asked for its limits.
    int maxSide = 0;
};

thread_local OrvoProbeScope::State* OrvoProbeScope::s_active = nullptr;

OrvoProbeScope::OrvoProbeScope()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    // Borrowing needs the same context, since the cached objects are used in the context they were
    // made in.
    if (s_active && s_active->context == current) {
        m_state = s_active;
        return;
    }
    m_state = new State;
    m_state->context = current;
    m_owner = true;
    // A scope of another context (none is expected) stays in place below.
    if (!s_active)
        s_active = m_state;
}

OrvoProbeScope::~OrvoProbeScope()
{
    // Comes before the owner check because a borrowing scope can also have set a poll in the
    // shared State.
    if (m_pollSet)
        m_state->poll = std::move(m_previousPoll);
    if (!m_owner)
        return;
    if (s_active == m_state)
        s_active = nullptr;
    // Freed in this context, which the owner still holds current.
    if (m_state->context && QOpenGLContext::currentContext() == m_state->context) {
        m_state->meshes.clear();
        m_state->framebuffers.clear();
        m_state->program.reset();
    } else if (!m_state->meshes.empty() || !m_state->framebuffers.empty() || m_state->program) {
        qCWarning(lcSupports) << "Probe objects outlived their context; they are left to it";
        // release() gives up the pointers without running destructors, which would otherwise
        // delete GL objects while their context is not current.
        for (auto& entry : m_state->meshes)
            (void)entry.buffer.release();
        for (auto& entry : m_state->framebuffers)
            (void)entry.second.release();
        (void)m_state->program.release();
    }
    delete m_state;
}

// Not a plain query: the first call compiles and links the program.
bool OrvoProbeScope::isReady()
{
    return program() != nullptr;
}

QString OrvoProbeScope::failure() const
{
    return m_state->failure;
}

// The text stays once set, so a refused framebuffer keeps this true even while the program is
// usable and later requests succeed.
bool OrvoProbeScope::hasFailed() const
{
    return !m_state->failure.isEmpty();
}

QOpenGLShaderProgram* OrvoProbeScope::program()
{
    State& s = *m_state;
    if (s.programTried)
        return s.program.get();
    s.programTried = true;
    if (!s.context) {
        s.failure = QStringLiteral("No OpenGL context is current for the support probes.");
        return nullptr;
    }
    const auto [vertex, fragment] = shaderSources();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertex) ||
        !program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragment) || !program->link()) {
        s.failure = QStringLiteral("The support probe shaders did not build: %1").arg(program->log().trimmed());
        qCWarning(lcSupports).noquote() << s.failure;
        return nullptr;
    }
    s.program = std::move(program);
    return s.program.get();
}

int OrvoProbeScope::maxFramebufferSide()
{
    State& s = *m_state;
    if (s.maxSide == 0 && s.context) {
        GLint renderbuffer = 0;
        GLint texture = 0;
        QOpenGLFunctions* gl = s.context->functions();
        gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        // The smaller limit counts, as a framebuffer here has a texture for colour and a
        // renderbuffer for depth: 16384 and 8192 give 8192. An unreported renderbuffer limit falls
        // back to the texture limit, and the result is at least 1.
        s.maxSide = std::max(1, std::min(renderbuffer > 0 ? renderbuffer : texture, texture));
    }
    return s.maxSide;
}

QOpenGLFramebufferObject* OrvoProbeScope::framebuffer(int width, int height)
{
    State& s = *m_state;
    if (!s.context)
        return nullptr;
    // Adds an empty slot for a new size. An empty slot is not a hit, so a size that failed is
    // tried again on the next request.
    auto& slot = s.framebuffers[{width, height}];
    if (slot)
        return slot.get();
    const int side = maxFramebufferSide();
    // With a limit of 8192, 8192 x 1 passes, while 8193 x 10 and 0 x 10 are refused.
    if (width < 1 || height < 1 || width > side || height > side) {
        s.failure = QStringLiteral("A probe image of %1 x %2 pixels is not possible here.").arg(width).arg(height);
        return nullptr;
    }
    // No multisampling: every pixel holds exactly one face code.
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
    if (!fbo->isValid()) {
        s.failure = QStringLiteral("The probe framebuffer of %1 x %2 pixels is incomplete.").arg(width).arg(height);
        qCWarning(lcSupports).noquote() << s.failure;
        s.framebuffers.erase({width, height});
        return nullptr;
    }
    slot = std::move(fbo);
    return slot.get();
}

detail::OrvoProbeMesh* OrvoProbeScope::probeMesh(const OrvoModelData& mesh, const QMatrix4x4& world)
{
    State& s = *m_state;
    const std::uint64_t stamp = mesh.geometryStamp();
    for (auto& entry : s.meshes) {
        // The address alone is not enough: the stamp catches geometry edited in place, and the
        // matrix separates placements of one mesh.
        if (entry.mesh == &mesh && entry.stamp == stamp && sameMatrix(entry.world, world))
            return entry.buffer.get();
    }
    if (!s.context)
        return nullptr;
    int skipped = 0;
    std::vector<detail::OrvoProbeMesh::Triangle> triangles =
        detail::OrvoProbeMesh::meshTriangles(mesh, &skipped, s.poll);
    if (skipped)
        qCWarning(lcSupports) << "Probes: skipped" << skipped << "faces with bad indices or corners";
    auto buffer = std::make_unique<detail::OrvoProbeMesh>(mesh.vertexArrayShared(), std::move(triangles), world,
                                                          true, s.poll);
    // Reached only when the build ran through; a throw from the poll leaves neither a count nor a
    // cache entry.
    ++counters().buffersBuilt;
    s.meshes.push_back({&mesh, stamp, world, std::move(buffer)});
    // The pointer survives later growth of the vector, which moves the unique_ptr and not the
    // buffer it owns.
    return s.meshes.back().buffer.get();
}

void OrvoProbeScope::setPoll(std::function<void()> poll)
{
    // Only the first call saves the old poll. With A set before, calls with B and then C still
    // restore A at the end.
    if (!m_pollSet)
        m_previousPoll = m_state->poll;
    m_pollSet = true;
    m_state->poll = std::move(poll);
}

void OrvoProbeScope::setCulledDraws(bool on)
{
    culled.store(on);
}

bool OrvoProbeScope::culledDraws()
{
    return culled.load();
}

// Affects programs built afterwards; a State that has already tried its program keeps that result.
void OrvoProbeScope::setShaderSources(const QString& vertex, const QString& fragment)
{
    QMutexLocker lock(&sourceMutex);
    vertexSource = vertex;
    fragmentSource = fragment;
}

OrvoProbeScope::Counters& OrvoProbeScope::counters()
{
    static Counters all;
    return all;
}
