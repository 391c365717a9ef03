/*
 * Outlines a shape in two stencil passes: the first marks the pixels it covers, the second draws
 * its edges as thick lines outside that mark. The stencil must not already hold 1 where the border
 * should appear.
 */
#include "scene/OrvoOutline.h"

#include "scene/LineWidth.h"
#include "scene/OrvoStencil.h"
#include "scene/PolygonMode.h"

namespace {

constexpr int kOnOverride = OrvoStateAttribute::ON | OrvoStateAttribute::OVERRIDE;

QSharedPointer<OrvoStencil> makeStencil(GLenum function)
{
    auto stencil = QSharedPointer<OrvoStencil>::create();
    stencil->setFunction(function, 1, ~0u);
    // Writes the reference 1 only where both the stencil and depth tests pass; otherwise the old
    // value stays.
    stencil->setOperation(GL_KEEP, GL_KEEP, GL_REPLACE);
    return stencil;
}

}  // namespace

OrvoOutline::OutlineTechnique::OutlineTechnique() = default;

bool OrvoOutline::OutlineTechnique::validate() const
{
    return true;
}

void OrvoOutline::OutlineTechnique::definePasses()
{
    auto mark = spOrvoStateSet::create();
    mark->setAttribute(makeStencil(GL_ALWAYS), kOnOverride);
    mark->setMode(GL_STENCIL_TEST, kOnOverride);
    addPass(mark);

    auto border = spOrvoStateSet::create();
    // Lines are centred on the edges, so the mark hides their inner half: a width of 4 shows about
    // 2 pixels. Drawn border pixels become 1 too, so overlapping lines do not paint them again.
    border->setAttribute(makeStencil(GL_NOTEQUAL), kOnOverride);
    border->setMode(GL_STENCIL_TEST, kOnOverride);
    border->setAttribute(QSharedPointer<PolygonMode>::create(PolygonMode::FRONT_AND_BACK, GL_LINE),
                         kOnOverride);
    border->setAttribute(QSharedPointer<LineWidth>::create(m_width), kOnOverride);
    border->addUniform(spOrvoUniform::create(QStringLiteral("color"), m_color), kOnOverride);
    addPass(border);
}

OrvoOutline::OrvoOutline() = default;
OrvoOutline::~OrvoOutline() = default;

bool OrvoOutline::defineTechniques()
{
    m_outlineTechnique = QSharedPointer<OutlineTechnique>::create();
    addTechnique(m_outlineTechnique);
    // Values set before the technique existed were only stored here, so they are handed over now.
    m_outlineTechnique->setWidth(m_width);
    m_outlineTechnique->setColor(m_color);
    return true;
}

void OrvoOutline::setWidth(float width)
{
    m_width = width;
    if (m_outlineTechnique)
        m_outlineTechnique->setWidth(width);
}

void OrvoOutline::setColor(const QVector4D& color)
{
    m_color = color;
    if (m_outlineTechnique)
        m_outlineTechnique->setColor(color);
}
