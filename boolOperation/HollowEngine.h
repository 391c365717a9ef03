#pragma once

#include "boolOperation/HollowIndexedMesh.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hollowing {

struct HollowParams
{
    double thickness = 2.0;  // model units
    double quality = 0.1;
    double closingDistance = 0.1;
    bool enabled = true;  // not read by the engine
};

// How a running hollowing reports, asks whether to stop, and is told it was
// cancelled. The default reports nothing and never stops.
struct JobController
{
    std::function<void(unsigned, const std::string&)> statusReport = [](unsigned, const std::string&) {};
    std::function<bool()> stopQuery = [] { return false; };
    std::function<void()> cancel = [] {};

    bool stopped() const { return stopQuery && stopQuery(); }
};

// The inner surface and the level set it was cut from. The distances are in
// voxel units; callers read only the mesh.
struct HollowInterior
{
    IndexedMesh mesh;
    std::shared_ptr<void> grid;  // the OpenVDB float grid, kept alive with the mesh
    double closingDistance = 0.0;
    double thickness = 0.0;
    double voxelScale = 1.0;
    double innerBandWidth = 3.0;
    double outerBandWidth = 3.0;
};

// Voxels per model unit for a quality between 0 and 1.
double voxelScaleFor(double quality);

// Offsets in voxel units of one hollowing, as the pipeline uses them.
struct HollowBands
{
    double thickness;         // x = s T
    double closing;           // d = s C
    double offset;            // e = d + x
    float bandWidth;          // b = 1.1 e
    float firstExteriorBand;  // 0.1 x
    // The rebuild at the inward offset only feeds the extraction at the
    // closing distance, so its band reaches just past that surface: its
    // distances there are the same as a wider band's, at a fraction of the work.
    float rebuildExteriorBand;  // d + margin
    float rebuildInteriorBand;  // margin - d
};
HollowBands hollowBandsFor(double thickness, double voxelScale, double closingDistance);

// Bytes the narrow-band grids of one hollowing of `mesh` need at the most,
// estimated from its area, the band widths and the voxel scale, before
// anything is allocated.
double estimatedGridBytes(const IndexedMesh& mesh, const HollowParams& params);
// What the grids of one hollowing may take: half the machine's memory.
double gridMemoryBudget();

// The inner offset surface of `mesh` at the parameters' wall thickness,
// simplified losslessly; none when no interior results or the controller stopped it.
std::optional<HollowInterior> generateInterior(const IndexedMesh& mesh, const HollowParams& params,
                                               const JobController& controller = JobController());

// The level-set steps: conversion, rebuild at the inward offset and
// extraction at the closing distance; none when stopped or no grid results.
std::optional<HollowInterior> hollowPipeline(const IndexedMesh& mesh, const JobController& controller,
                                             double thickness, double voxelScale, double closingDistance);

// Swaps the first and third corner of every face.
void reverseFaces(IndexedMesh& mesh);

}  // namespace hollowing
