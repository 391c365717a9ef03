#pragma once

#include "scene/OrvoEffect.h"

#include <QMap>
#include <QVector4D>

class OrvoSliceLayer;

// Outlines its children: a first pass marks their pixels in the stencil
// buffer, a second draws them as wide lines only outside the mark.
class OrvoOutline : public OrvoEffect
{
public:
    class OutlineTechnique : public OrvoTechnique
    {
    public:
        OutlineTechnique();

        bool validate() const override;
        void definePasses() override;

        void setWidth(float width) { m_width = width; }
        float getWidth() const { return m_width; }
        void setColor(const QVector4D& color) { m_color = color; }
        const QVector4D& getColor() const { return m_color; }

    private:
        float m_width = 2.0f;
        QVector4D m_color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    OrvoOutline();
    ~OrvoOutline() override;

    bool defineTechniques() override;

    // Reach techniques and passes defined after the call.
    void setWidth(float width);
    float getWidth() const { return m_width; }
    void setColor(const QVector4D& color);
    const QVector4D& getColor() const { return m_color; }

    QMap<float, QSharedPointer<OrvoSliceLayer>>& layersByHeight() { return m_layersByHeight; }

private:
    QMap<float, QSharedPointer<OrvoSliceLayer>> m_layersByHeight;
    float m_width = 1.0f;
    QVector4D m_color{1.0f, 1.0f, 1.0f, 1.0f};
    QSharedPointer<OutlineTechnique> m_outlineTechnique;
};

using spOrvoOutline = QSharedPointer<OrvoOutline>;
