/*
 * Keeps a dash pattern as a state attribute; the setters only store, and apply sends both values
 * together.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

#include <cstdint>

// Dash pattern of lines (glLineStipple).
class LineStipple : public OrvoStateAttribute
{
public:
    LineStipple() = default;
    LineStipple(int factor, uint16_t pattern);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return LINESTIPPLE; }
    void apply(OrvoRenderSceneVistor& state) override;

    void setFactor(int factor) { m_factor = factor; }
    int getFactor() const { return m_factor; }
    void setPattern(uint16_t pattern) { m_pattern = pattern; }
    uint16_t getPattern() const { return m_pattern; }

private:
    int m_factor = 1;
    // All bits set gives a solid line. Bits are used from the lowest up, each for m_factor pixels:
    // 0x00FF with factor 2 draws 16 pixels and skips 16.
    uint16_t m_pattern = 0xFFFF;
};
