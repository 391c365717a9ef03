#pragma once

#include "registration/DenseMatrix.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ps {

class DistanceTransform3D;
class LocalIcp;

// A rigid motion x -> r x + t of normalised points.
struct RigidPose
{
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};

    static RigidPose fromMatrices(const DenseMatrix &r, const DenseMatrix &t);
    void toMatrices(DenseMatrix &r, DenseMatrix &t) const;
    void apply(const float p[3], float out[3]) const;
    // This motion followed by a turn by `angle` about `axis` (unit) through `centre`.
    RigidPose turnedAbout(const double axis[3], double angle, const double centre[3]) const;
    // a after b.
    static RigidPose compose(const RigidPose &a, const RigidPose &b);
    // The angle in radians between the two rotations.
    static double angleBetween(const RigidPose &a, const RigidPose &b);
};

// Centre and principal axes (the columns of `axes`, widest first) of points
// given as float triples.
void principalAxes(const float *points, int count, double centre[3], double axes[3][3]);

// The choice after the global search. The search measures a fit on a coarse
// distance grid and stops within its error threshold or its expansion budget,
// and at that resolution a part turned upside down, or end for end, fits
// almost as well as the right pose when only small bores and a boss tell
// them apart. Each candidate is refined by point-to-plane ICP on the exact
// model, leaving far pairs out, and judged by a capped error, which counts
// every point that lands away from the model at the same full cost, so a boss
// or a rib in empty space weighs.
class PoseRefinement
{
public:
    // Pairs farther apart than this are left out of an ICP step: stray
    // points, not a feature that sits a little off.
    static constexpr double kReject = 0.15;
    // Normalised distance beyond which a point counts as unmatched.
    static constexpr double kCap = 0.05;
    static constexpr int kMaxIterations = 30;
    // The brief refinement of every turn: points and iterations.
    static constexpr int kQuickSample = 200;
    static constexpr int kQuickIterations = 15;
    // Every candidate first gets this many of them; the kSurvivors that then
    // fit best get the rest.
    static constexpr int kFirstIterations = 5;
    static constexpr int kSurvivors = 24;
    // How many of the best candidates are refined on all the data.
    static constexpr int kFullRefinements = 6;
    // Translations tried for each turn.
    static constexpr int kPlaces = 2;
    // The tilt of the found pose about each principal axis, both ways.
    static constexpr double kTilt = 0.35;
    // Another pose replaces the search's answer only below this share of its
    // error: a part turned onto a near twin of itself fits within a few per
    // cent of the right pose, so a wider margin would keep the twin.
    static constexpr double kClearlyBetter = 0.97;
    // Briefly refined candidates closer than this (radians, normalised
    // units) are one pose.
    static constexpr double kSamePoseAngle = 0.035;
    static constexpr double kSamePoseShift = 0.02;
    static constexpr double kMargin = 1e-6;

    // The model's k-d tree (built) and its distance grid; data as float triples.
    PoseRefinement(const LocalIcp &model, const DistanceTransform3D &grid, const float *data, int count);

    // The search's answer, or the candidate that fits clearly better: its
    // tilts, its turns about the model's principal axes with the translation
    // placed afresh, and the ways the model nearly maps onto itself after it.
    RigidPose choose(const RigidPose &found, const double centre[3], const double axes[3][3], double halfWidth);
    bool replaced() const { return m_replaced; }
    int tried() const { return m_tried; }

    // Point-to-plane ICP from the pose, in place, on every stride-th data
    // point, without the pairs farther apart than kReject.
    void refine(RigidPose &pose, int stride = 1, int iterations = kMaxIterations);
    // Mean over every stride-th data point of the squared distance to the
    // nearest model point, each capped at kCap squared.
    double cappedError(const RigidPose &pose, int stride = 1) const;
    // The `count` best translations, apart from each other, on a lattice
    // over the cube of the given half-width about the current one, that lay
    // a sample of the turned data closest to the model by the distance grid.
    std::vector<RigidPose> placeTranslations(const RigidPose &pose, double halfWidth, int count) const;

    // The found pose followed by each of the 24 turns of a cube whose edges
    // run along the given axes (columns), the identity included.
    static std::vector<RigidPose> cubeTurnsAfter(const RigidPose &found, const double axes[3][3]);

    // Each turn of a cube about the model's centre, refined as a map of the
    // model onto itself, with how well it then fits (capped error).
    std::vector<std::pair<double, RigidPose>> selfMaps(const double centre[3], const double axes[3][3]);

private:
    static constexpr int kNormalNeighbours = 8;
    static constexpr int kSelfSample = 200;
    static constexpr int kSelfIterations = 15;
    void refineOn(RigidPose &pose, const float *points, int count, int stride, int iterations);
    double cappedErrorOn(const RigidPose &pose, const float *points, int count, int stride) const;
    // The normal of a model point from its neighbours, made on first use.
    const float *normalOf(std::uint32_t index);

    const LocalIcp &m_model;
    const DistanceTransform3D &m_grid;
    const float *m_data;
    int m_count;
    std::vector<float> m_normals;
    std::vector<char> m_normalKnown;
    bool m_replaced = false;
    int m_tried = 0;
};

} // namespace ps
