/*
 * Runs a libnest2d nester over the outlines and returns plain placements grouped by bin. Impl
 * keeps the bin, the callbacks and the score for the arranger's life, while each pack call builds
 * its own items and nester. During packing the nester calls back into the score: before each item
 * to record the pile, then for each trial position to rate it. Contours and boxes are converted at
 * these borders, so the score sees no libnest2d type.
 */
#include "instances/OrvoArranger.h"

#include "instances/OrvoArrangeScore.h"

#include <libnest2d/libnest2d.hpp>

#include <algorithm>
#include <cmath>

namespace {

using NestItem = libnest2d::Item;
using NestBox = libnest2d::Box;
using NestPlacer = libnest2d::NfpPlacer;
using NestSelection = libnest2d::FirstFitSelection;
using NestConfig = NestPlacer::Config;

ArrangeBox nestBoxOf(const NestBox& box)
{
    return {qint64(box.minCorner().X), qint64(box.minCorner().Y), qint64(box.maxCorner().X),
            qint64(box.maxCorner().Y)};
}

ArrangeContour nestContourOf(const ClipperLib::Path& path)
{
    ArrangeContour contour;
    contour.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path)
        contour.push_back({qint64(p.X), qint64(p.Y)});
    return contour;
}

// libnest2d wants closed, clockwise contours.
ClipperLib::Path nestPathOf(const ArrangeContour& contour)
{
    ClipperLib::Path path;
    // One slot more than the contour has, for the closing point added below.
    path.reserve(contour.size() + 1);
    for (const ArrangePoint& p : contour)
        path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(p.x), ClipperLib::cInt(p.y)));
    if (!path.empty() && (path.front().X != path.back().X || path.front().Y != path.back().Y))
        path.push_back(path.front());
    // ClipperLib reports true for a counter-clockwise path with y pointing up, so that is the case
    // to reverse.
    if (ClipperLib::Orientation(path))
        std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// The callbacks made in placementConfig capture this object, so it has to outlive any nester that
// holds them; the one in pack is a local and does not last longer.
struct OrvoArranger::Impl
{
    Impl(const ArrangeBox& b, qint64 distance, ProgressFunction p, StopFunction s)
        : bin(b), minDistance(distance), progress(std::move(p)), stop(std::move(s)), score(b)
    {
    }

    NestConfig placementConfig()
    {
        NestConfig config;
        // A single angle of zero leaves the placer no turned variants to try.
        config.rotations = {0.0};
        config.alignment = NestConfig::Alignment::CENTER;
        config.starting_point = NestConfig::Alignment::CENTER;
        config.accuracy = 0.65f;
        config.explore_holes = false;
        config.parallel = true;
        config.before_packing = [this](const libnest2d::nfp::Shapes<libnest2d::PolygonImpl>& merged,
                                       const NestPlacer::ItemGroup& packed, const NestPlacer::ItemGroup& remaining) {
            std::vector<ArrangeContour> pile;
            pile.reserve(merged.size());
            for (const auto& polygon : merged)
                pile.push_back(nestContourOf(polygon.Contour));
            std::vector<OrvoArrangeScore::PackedItem> items;
            items.reserve(packed.size());
            for (const NestItem& item : packed)
                items.push_back({nestBoxOf(item.boundingBox()), item.area()});
            score.beforePacking(std::move(pile), items, remaining.size());
        };
        // Runs on the placer's threads over their own copies of the item; it
        // only reads the score's state.
        config.object_function = [this](const NestItem& item) {
            // Copying the outline for each trial is costly, so it is done only when the last
            // item's score will read it. The candidate merely points to this local, which lives
            // until the score is returned.
            const ArrangeContour outline = score.scoresLastItem() ? nestContourOf(item.transformedShape().Contour)
                                                                  : ArrangeContour();
            OrvoArrangeScore::Candidate candidate{nestBoxOf(item.boundingBox()), item.area(), &outline};
            return score.objectFunction(candidate);
        };
        return config;
    }

    const ArrangeBox bin;
    const qint64 minDistance;
    const ProgressFunction progress;
    const StopFunction stop;
    OrvoArrangeScore score;
};

OrvoArranger::OrvoArranger(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
OrvoArranger::~OrvoArranger() = default;

std::unique_ptr<OrvoArranger> OrvoArranger::create(const ArrangeBox& bin, qint64 minDistance,
                                                   ProgressFunction progress, StopFunction stop)
{
    if (bin.isEmpty())
        return nullptr;
    // The constructor is private, so make_unique could not call it for the arranger itself.
    return std::unique_ptr<OrvoArranger>(
        new OrvoArranger(std::make_unique<Impl>(bin, minDistance, std::move(progress), std::move(stop))));
}

const OrvoArrangeScore& OrvoArranger::score() const
{
    return d->score;
}

std::vector<OrvoArranger::Bin> OrvoArranger::pack(const std::vector<ArrangeContour>& contours)
{
    // Item i is built from contour i and the nester writes its results into these same objects, so
    // the index can be handed back as Placement::item.
    std::vector<NestItem> items;
    items.reserve(contours.size());
    for (const ArrangeContour& contour : contours) {
        ClipperLib::Polygon polygon;
        polygon.Contour = nestPathOf(contour);
        items.emplace_back(std::move(polygon));
    }
    const NestBox bin({ClipperLib::cInt(d->bin.minX), ClipperLib::cInt(d->bin.minY)},
                      {ClipperLib::cInt(d->bin.maxX), ClipperLib::cInt(d->bin.maxY)});
    libnest2d::_Nester<NestPlacer, NestSelection> nester(bin, libnest2d::Coord(d->minDistance),
                                                         d->placementConfig());
    if (d->progress)
        nester.progressIndicator(d->progress);
    // The fallback lets stop be called below without testing for an empty function.
    StopFunction stop = d->stop ? d->stop : StopFunction([] { return false; });
    nester.stopCondition(stop);
    nester.execute(items.begin(), items.end());
    std::vector<Bin> bins;
    // Asked again because execute does not tell a stop from a finished run; a partly packed set is
    // dropped as a whole.
    if (stop())
        return bins;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int binId = items[i].binId();
        // A negative id marks an item that was put in no bin; it is left out of the result.
        if (binId < 0)
            continue;
        // Items are read in input order, not bin order, so the list grows to the highest id seen.
        // If the first item is in bin 2, three bins are made and the first two wait for their
        // items.
        if (bins.size() <= std::size_t(binId))
            bins.resize(std::size_t(binId) + 1);
        const auto translation = items[i].translation();
        bins[std::size_t(binId)].push_back(
            {int(i), qint64(translation.X), qint64(translation.Y), double(items[i].rotation())});
    }
    return bins;
}
