#pragma once

#include <QMetaType>
#include <QString>

// A 3D text request: the font file under "fonts/", the text and its sizes.
struct OrvoFontProperty
{
    QString fontFile;
    QString text;
    float size = 0.0f;
    float thickness = 0.0f;
    float depth = 0.0f;
    float extra = 0.0f;
};

Q_DECLARE_METATYPE(OrvoFontProperty)
