#pragma once

#include <QImage>
#include <QPointF>
#include <QVector>

// The image stages of the arch recognition: grey silhouettes, dilation,
// thinning to a one-pixel skeleton and the reading of that skeleton. Plain
// functions on QImage, so they run and are tested without OpenGL.
class OrvoArchImage
{
public:
    enum class Verdict { Arch, FewEnds, ManyEnds };

    struct Recognition
    {
        Verdict verdict = Verdict::FewEnds;
        // Degrees about +z that bring the arch into the standard direction;
        // meaningful only for an arch.
        float turnAngle = 0.0f;
        QVector<QPointF> endPoints;  // after pruning, in scan order
        QPointF apex;
        bool isArch() const { return verdict == Verdict::Arch; }
    };

    static constexpr int kForeground = 255;
    static constexpr int kGridSize = 100;

    // A new 8-bit indexed image of that size, all background, grey table.
    static QImage blankGrey(int width, int height);
    // Indexed images are copied, 32-bit ones weighted (11 R + 16 G + 5 B) / 32;
    // any other format is first converted to ARGB32, so no pixel is left unset.
    static QImage toGreyImage(const QImage& source);
    static void dilateImage(QImage& image);
    static void thinImage(QImage& image);
    static Recognition estimateArchAngle(const QImage& skeleton);
    // The turn of a recognised arch from its two end points; a chord midpoint
    // on the centre row gives 0, so no earlier model's angle leaks in.
    static float turnAngleOf(const QPointF& e0, const QPointF& e1, int w, int h);
};
