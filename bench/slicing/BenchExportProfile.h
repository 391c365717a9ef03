#pragma once

#include "printer/Profile.h"

// The profile the export benchmarks write with: four bottom layers and the
// usual exposure, lift and LED values.
Profile benchExportProfile(double thickness);
