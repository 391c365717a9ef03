#pragma once

#include "scene/OrvoPickPassVistor.h"
#include "view/detail/OrvoPickCodeMap.h"

#include <QColor>
#include <QList>

class OrvoSupportInstance;

// The support pass of colour picking: every support-part mesh in a code
// colour naming its part. Models are not drawn, so a support behind a model
// is found through it. Base parts are never drawn; while the supports are
// drawn see-through only touch points are, unless every kind is asked for.
class OrvoPickSupportsVistor : public OrvoPickPassVistor
{
public:
    OrvoPickSupportsVistor();
    ~OrvoPickSupportsVistor() override;

    void reset() override;

    void setPickAllKinds(bool all) { m_pickAllKinds = all; }
    void setSupportTransparency(float transparency) { m_supportTransparency = transparency; }

    OrvoSupportInstance* supportForColor(const QColor& color) const { return m_codes.forColor(color); }
    QList<OrvoSupportInstance*> supportsForColors(const QList<QColor>& colors) const
    {
        return m_codes.forColors(colors);
    }

    // Whether a part of the kind is drawn in a pass with these settings.
    static bool picksKind(int kind, bool pickAllKinds, float supportTransparency);

    using OrvoPickPassVistor::apply;
    void apply(OrvoSupportData& node) override;
    void apply(OrvoSupportInstance& node) override;

private:
    OrvoSupportInstance* m_currentSupport = nullptr;
    detail::OrvoPickCodeMap<OrvoSupportInstance> m_codes;
    float m_supportTransparency = 0.0f;
    bool m_pickAllKinds = false;
};
