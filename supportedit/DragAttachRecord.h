#pragma once

#include "instances/OrvoSupportCommandTarget.h"

// A branch grown from another support that got a lower end of its own. The
// record keeps its own references, so that a redo long after the drag never
// reads the editor's drag state.
class DragAttachRecord
{
public:
    // The model the branch now stands on, and the model of the part it grows
    // from; either may be none.
    OrvoModelInstance* newModel = nullptr;
    OrvoModelInstance* oldModel = nullptr;
    spOrvoSupportPoint body;
    spOrvoSupportPoint source;
    // The grown parts; shared with the drag, so later moves are seen.
    spSupportInstanceList grownParts;
    // What the body stood on at the push (a foot or a lower joint); an undo
    // unlinks it and the redo links it again.
    spOrvoSupportPoint lowerRecord;
};
