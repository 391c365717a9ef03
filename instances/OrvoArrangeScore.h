#pragma once

#include "instances/ArrangeGeometry.h"

#include <memory>
#include <utility>
#include <vector>

// How the packer rates a candidate position of the next item, lower being
// better: large items are drawn to the middle of the pile and of the bed and
// packed densely, identical parts line up side by side, the last item wraps
// the pile tightly and small items stay near the large ones; an overhang
// beyond the bed costs its square. Plain geometry, so that it is read by the
// nester's threads and tested without it.
class OrvoArrangeScore
{
public:
    // Above this share of the bed an item counts as big.
    static constexpr double kBigShare = 0.02;

    struct PackedItem
    {
        ArrangeBox box;  // at its placed translation
        double area = 0.0;
    };

    struct Candidate
    {
        ArrangeBox box;
        double area = 0.0;
        const ArrangeContour* outline = nullptr;  // placed; read for the last item only
    };

    explicit OrvoArrangeScore(const ArrangeBox& bin);
    ~OrvoArrangeScore();
    OrvoArrangeScore(const OrvoArrangeScore&) = delete;
    OrvoArrangeScore& operator=(const OrvoArrangeScore&) = delete;

    // Before each item: the merged pile's outlines, the items already placed
    // and how many wait after this one. Not to be called while scoring.
    void beforePacking(std::vector<ArrangeContour> mergedPile, const std::vector<PackedItem>& packed,
                       std::size_t remaining);

    double objectFunction(const Candidate& candidate) const;
    // The score and the box of pile and candidate together.
    std::pair<double, ArrangeBox> arrangeScore(const Candidate& candidate, const ArrangePoint& binCentre) const;

    bool isBig(double area) const { return area / m_binArea > kBigShare; }
    // No item waits after the one being placed: its outline is scored.
    bool scoresLastItem() const { return m_remaining == 0; }
    double binArea() const { return m_binArea; }
    double norm() const { return m_norm; }
    const ArrangeBox& bin() const { return m_bin; }

private:
    double lastItemScore(const Candidate& candidate, const ArrangeBox& full) const;
    double alignmentOf(const Candidate& candidate, bool big, bool& found) const;

    struct Trees;
    const ArrangeBox m_bin;
    const double m_binArea;
    const double m_norm;
    std::unique_ptr<Trees> m_trees;
    std::vector<ArrangeContour> m_pile;
    std::vector<double> m_areas;
    ArrangeBox m_pileBox;
    bool m_hasPile = false;
    std::size_t m_remaining = 0;
};
