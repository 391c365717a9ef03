#pragma once

#include "scene/OrvoRenderInfo.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoUniform.h"

#include <QVector4D>

namespace detail {

// Pushes a drawable's own style on the render traversal, applies the state,
// runs the draws and pops the style again.
template <typename Draws>
void drawStyled(const OrvoRenderInfo& info, const spOrvoStateSet& style, Draws&& draws)
{
    OrvoRenderSceneVistor* visitor = info.visitor;
    if (visitor) {
        visitor->pushStateSet(style.data());
        visitor->applyState();
    }
    draws();
    if (visitor)
        visitor->popStateSet();
}

// A style whose only uniform is "color".
inline spOrvoStateSet colorStyle(const QVector4D& color)
{
    auto style = spOrvoStateSet::create();
    style->addUniform(spOrvoUniform::create(QStringLiteral("color"), color));
    return style;
}

}  // namespace detail
