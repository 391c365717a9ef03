#pragma once

#include "instances/TransformCommandMaps.h"

class OrvoModelInstance;
class OrvoPositionAttitudeTransfrom;

// Small steps the transform commands share.
class TransformCommandSteps
{
public:
    // The placed model behind a payload key, or null for any other node.
    static OrvoModelInstance* modelOf(OrvoPositionAttitudeTransfrom* node);
    // Moves the model vertically so that its lowest point rests on the tray.
    static void dropToTray(OrvoPositionAttitudeTransfrom* node);
    // Puts every node back where the map says, undoing a drop to the tray.
    static void restorePositions(const InstancePositionMap& positions);
};
