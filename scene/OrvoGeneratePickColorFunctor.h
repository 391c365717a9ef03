#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QList>
#include <QVector4D>

#include <cstdint>

// Gives every triangle a colour that encodes its number in 24 bits.
struct OrvoGeneratePickColorFunctor
{
    // Code 0xFFFFFF is the white background of the pick pass, so only the codes
    // below it name triangles; a mesh with this many triangles or more cannot be
    // picked without aliasing.
    static constexpr std::uint32_t kPickCodeLimit = 0xFFFFFFu;

    static bool canPickTriangleCount(std::uint64_t triangles) { return triangles < kPickCodeLimit; }
    static QVector4D pickColor(std::uint32_t code);

    void setOutput(QList<QVector4D>* colorList) { colors = colorList; }

    void prepareRun(std::size_t triangles)
    {
        if (colors)
            detail::reserveMore(*colors, qsizetype(triangles * 3));
    }

    // Triangles past the limit get the background colour, so a pick on them
    // reads as "nothing" instead of naming another triangle.
    void operator()(unsigned int, unsigned int, unsigned int)
    {
        QVector4D color(1.0f, 1.0f, 1.0f, 1.0f);
        if (counter < kPickCodeLimit)
            color = pickColor(counter);
        else
            codesExhausted = true;
        ++counter;
        if (!colors)
            return;
        colors->append(color);
        colors->append(color);
        colors->append(color);
    }

    QList<QVector4D>* colors = nullptr;
    std::uint32_t counter = 0;
    bool codesExhausted = false;
};
