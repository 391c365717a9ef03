#pragma once

#include "registration/GlobalIcp.h"

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>

#include <vector>

namespace ps {

// The preparation around the global search: box centring, normalisation into
// a unit cube, data sampling, and the transform back to caller coordinates.
// Sets of a handful of points take a direct route instead of the search
// (SmallSetRegistration).
class PointSetRegistration
{
public:
    struct Box
    {
        QVector3D lo;
        QVector3D hi;
    };

    static constexpr qsizetype kBoxSample = 1000;
    static constexpr int kDataSample = 800;

    // The global search's budget; 0 leaves the local refinement of the
    // starting pose alone, without the choice among turns after the search.
    int maxRotationExpansions = 100;
    // Half-width of the searched translations in the normalised cube; below
    // 0, every offset the boxes allow (boxOffsetHalfWidth), and never less
    // than kMinTranslationHalfWidth.
    float translationHalfWidth = -1.0f;
    static constexpr float kMinTranslationHalfWidth = 0.25f;

    // out = chain * out * T(centring). Throws RegistrationError on input it
    // cannot register; `out` changes only on success.
    void run(QMatrix4x4 &out, const QList<QVector3D> &model, const QList<QVector3D> &data);

    const GlobalIcp::Statistics &statistics() const { return m_stats; }
    // The half-width the last run searched.
    float searchedTranslationHalfWidth() const { return m_translationHalfWidth; }

    // Box of at most kBoxSample evenly strided points.
    static Box sampledBox(const QList<QVector3D> &points);
    // Indices of the data points the search uses.
    static QList<qsizetype> dataSampleIndices(qsizetype count);

    // How far the data's box centre may lie from the union box's centre, in
    // normalised units (`scale` = 1 / half-size): the union box's widest
    // half-extent less the data box's thinnest, since a box, turned any way,
    // still reaches its thinnest half-extent to either side along every axis.
    static float boxOffsetHalfWidth(const Box &data, const Box &unionBox, float scale);

private:
    // After the search: its answer, or a turn or twin of it that fits the
    // exact model clearly better (see PoseRefinement).
    void choosePose(const GlobalIcp &search, const std::vector<float> &model, const std::vector<float> &data,
                    DenseMatrix &r, DenseMatrix &t);

    GlobalIcp::Statistics m_stats;
    float m_translationHalfWidth = 0.0f;
};

} // namespace ps
