#pragma once

#include "instances/ArrangeGeometry.h"

#include <functional>
#include <memory>
#include <vector>

class OrvoArrangeScore;

// The packer of the arrangement: libnest2d's no-fit-polygon placer with
// first-fit selection, items never turned, scored by OrvoArrangeScore. Every
// libnest2d type stays in its source file.
class OrvoArranger
{
public:
    // Items still to place, after each placed one.
    using ProgressFunction = std::function<void(unsigned)>;
    // Asked before each item; true ends the packing.
    using StopFunction = std::function<bool()>;

    struct Placement
    {
        int item = -1;  // index into the packed list
        qint64 tx = 0;  // translation, µm
        qint64 ty = 0;
        double rotation = 0.0;  // radians
    };
    using Bin = std::vector<Placement>;

    // Null for an empty bin. Items are kept minDistance µm apart.
    static std::unique_ptr<OrvoArranger> create(const ArrangeBox& bin, qint64 minDistance, ProgressFunction progress,
                                                StopFunction stop);
    ~OrvoArranger();

    // Packs the outlines (convex, either orientation, closed or not) in their
    // order. The bins in order, each with its placements by item index; an
    // item that fits no empty bin is in none. Empty after a stop.
    std::vector<Bin> pack(const std::vector<ArrangeContour>& items);

    const OrvoArrangeScore& score() const;

private:
    struct Impl;
    explicit OrvoArranger(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
