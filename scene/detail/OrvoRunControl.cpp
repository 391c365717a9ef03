/*
 * Maps progress within one stage onto the whole job's range.
 */
#include "scene/detail/OrvoRunControl.h"

#include "core/OrvoProgressHandler.h"

namespace detail {

void OrvoRunControl::reportProgress(int position, int count) const
{
    if (!progressHandler || count <= 0 || stageCount == 0)
        return;
    const float stages = static_cast<float>(stageCount);
    // Stage 2 of 4 at position 50 of 100 gives 0.125 + 0.25 = 0.375.
    const float fraction = (static_cast<float>(position) / static_cast<float>(count)) / stages
                           + static_cast<float>(stageNumber - 1) / stages;
    progressHandler->setStageProgress(fraction);
}

}  // namespace detail
