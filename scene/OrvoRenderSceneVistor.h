#pragma once

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoRenderInfo.h"
#include "scene/OrvoStateSet.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QVector4D>

#include <map>
#include <vector>

class QOpenGLShaderProgram;

// Draws a tree with shaders: keeps the matrix stacks, stacks and combines the
// state sets met on the way down and applies them before each drawable.
class OrvoRenderSceneVistor : public OrvoNodeVistor, public QOpenGLFunctions
{
public:
    struct ModeStack
    {
        bool last = false;  // value last sent to OpenGL
        std::vector<int> values;
    };
    struct AttributeStack
    {
        spOrvoStateAttribute defaultAttribute;
        std::vector<OrvoStateSet::AttributeEntry> entries;
        spOrvoStateAttribute lastApplied;  // texture units only
    };
    struct UniformStack
    {
        std::vector<OrvoStateSet::UniformEntry> entries;
    };
    using ModeStackMap = std::map<GLenum, ModeStack>;
    using AttributeStackMap = std::map<OrvoStateSet::AttributeKey, AttributeStack>;
    using UniformStackMap = std::map<QString, UniformStack>;

    OrvoRenderSceneVistor();
    ~OrvoRenderSceneVistor() override;

    // Once the view's context is current.
    void initializeOpenGLFunctions();

    OrvoRenderSceneVistor* asRenderSceneVisitor() override;
    void reset() override;

    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void resetProjectionMatrix() { m_projectionMatrix.setToIdentity(); }
    const QMatrix4x4& getProjectionMatrix() const { return m_projectionMatrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    const QMatrix4x4& getViewMatrix() const { return m_viewMatrix; }
    void pushModelViewMatrix(const QMatrix4x4& matrix) { m_modelViewStack.push_back(matrix); }
    void popModelViewMatrix();
    QMatrix4x4 currentModelViewMatrix() const;
    QMatrix4x4 currentModelMatrix() const;
    // Pops what is left and sets every key met in the frame back to its default.
    void finishFrame();

    void setSupportTransparency(float transparency) { m_supportTransparency = transparency; }
    float getSupportTransparency() const { return m_supportTransparency; }
    void setSkipSupports(bool skip) { m_skipSupports = skip; }
    bool getSkipSupports() const { return m_skipSupports; }

    void pushStateSet(OrvoStateSet* stateSet);
    void popStateSet();
    void applyState();

    // Whether a shader clip plane in effect ("u_clipPlane" or "d_clipPlane")
    // can drop a fragment; a plane left unset drops none.
    bool shaderClipInEffect() const;
    void setCurrentProgram(QOpenGLShaderProgram* program) { m_currentProgram = program; }
    QOpenGLShaderProgram* getCurrentProgram() const { return m_currentProgram; }

    OrvoModelInstance* getCurrentInstance() const { return m_currentInstance; }
    const QMatrix4x4& getInstanceLocalMatrix() const { return m_instanceLocalMatrix; }
    bool getInstanceSelected() const { return m_instanceSelected; }
    const QVector4D& getInstanceClipColorPlane() const { return m_instanceClipColorPlane; }
    size_t getStateSetDepth() const { return m_stateSetStack.size(); }

    using OrvoNodeVistor::apply;
    void apply(OrvoGumLineInstance& node) override;
    void apply(OrvoSupportInstance& node) override;
    void apply(OrvoBillBoard& node) override;
    void apply(OrvoDrawable& node) override;
    void apply(OrvoModelInstance& node) override;
    void apply(OrvoTransform& node) override;
    void apply(OrvoGroup& node) override;
    void apply(OrvoNode& node) override;

private:
    bool pushNodeStateSet(OrvoNode& node);
    void popNodeStateSet(bool pushed);
    void pushMatrices(const QMatrix4x4& model, const QMatrix4x4& modelView);
    // Model, model-view and instance-local matrices of a placed model or support part.
    void pushPlacedMatrices(const OrvoTransform& node);
    void popMatrices();
    void applyModes();
    void applyAttributes();
    void applyTextureAttributes();
    void applyUniforms();
    void setDrawableUniforms(QOpenGLShaderProgram* program) const;
    int mirrorValue() const;

    std::vector<OrvoStateSet*> m_stateSetStack;
    ModeStackMap m_modeStacks;
    AttributeStackMap m_attributeStacks;
    UniformStackMap m_uniformStacks;
    std::vector<AttributeStackMap> m_textureUnitStacks;
    QMatrix4x4 m_projectionMatrix;
    QMatrix4x4 m_viewMatrix;
    QMatrix4x4 m_instanceLocalMatrix;
    OrvoModelInstance* m_currentInstance = nullptr;
    std::vector<QMatrix4x4> m_modelViewStack;
    std::vector<QMatrix4x4> m_modelStack;
    QOpenGLShaderProgram* m_currentProgram = nullptr;
    OrvoRenderInfo m_renderInfo;
    int m_activeTextureUnit = 0;
    float m_supportTransparency = 1.0f;
    bool m_skipSupports = false;
    bool m_instanceSelected = false;
    QVector4D m_instanceClipColorPlane;
    bool m_glInitialized = false;
};
