#include "boolOperation/HollowModelRepair.h"

#include "boolOperation/OrvoMeshRepair.h"
#include "scene/OrvoModelData.h"

namespace hollowing {

// The program's one repair, keeping the hollowed coordinates: the loader
// centres the mesh and derives its lists when it builds the model.
bool repairHollowedModelData(OrvoModelData& data)
{
    OrvoMeshRepairRequest request;
    request.centre = false;
    request.deriveLists = false;
    OrvoModelData repaired;
    const OrvoMeshRepairOutcome outcome = repairMeshInto(data, request, repaired);
    if (!outcome.usable)
        return false;
    data.setVertexArray(repaired.vertexArrayShared());
    data.setIndexArray(repaired.indexArrayShared());
    data.setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(*repaired.pickedArray()));
    return outcome.closed;
}

}  // namespace hollowing
