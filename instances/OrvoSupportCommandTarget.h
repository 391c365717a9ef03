#pragma once

#include "instances/OrvoSupportTypes.h"

// Records the support editor builds for its own commands; the commands only
// hold them and hand them back.
class SupportDeletionRecord;
class EditDragRecord;
class DragAttachRecord;
class DragConnectionRecord;
class SupportNudgeRecord;

using SupportGroupMap = QMap<OrvoModelInstance*, spOrvoGroup>;
using SupportListMap = QMap<OrvoModelInstance*, spSupportInstanceList>;
using SupportValueMap = QMap<OrvoSupportInstance*, float>;
using SupportSelectionMap = QMap<OrvoSupportInstance*, spOrvoSupportPoint>;
using SupportPointMap = QMap<OrvoModelInstance*, spOrvoSupportPoint>;

// What the support edit commands call on the support editor when they are
// redone or undone. The editor does the work; the commands carry no logic.
class OrvoSupportCommandTarget
{
public:
    virtual ~OrvoSupportCommandTarget() = default;

    virtual void redoAddSupportGroups(const SupportGroupMap& /*groups*/, const SupportListMap& /*lists*/) {}
    virtual void undoAddSupportGroups(const SupportGroupMap& /*groups*/, const SupportListMap& /*ignored*/) {}
    virtual void applyBoxSelection(const SupportListMap& /*selection*/) {}

    virtual void applyHeadLengthChange(const SupportValueMap& /*values*/) {}
    virtual void applyBodyRadiusChange(const SupportValueMap& /*values*/) {}
    virtual void applyTouchPointChange(const SupportValueMap& /*values*/) {}
    virtual void applyTouchHeadRateChange(const SupportValueMap& /*values*/) {}

    virtual void applySupportSelection(OrvoModelInstance* /*model*/, const spSupportInstanceList& /*parts*/) {}
    virtual void clearSupportSelection() {}

    virtual void redoEditAddSupports(const SupportGroupMap& /*groups*/, const SupportListMap& /*lists*/) {}
    virtual void undoEditAddSupports(const SupportGroupMap& /*groups*/, const SupportListMap& /*lists*/) {}

    virtual void redoNudgeSupports(const SupportNudgeRecord& /*record*/) {}
    virtual void undoNudgeSupports(const SupportNudgeRecord& /*record*/) {}
    // Folds a later nudge of the same heads into an earlier one; false when
    // they cannot be one step.
    virtual bool mergeNudgeSupports(SupportNudgeRecord& /*into*/, const SupportNudgeRecord& /*next*/) { return false; }

    virtual void redoDeleteSupportInstances(const SupportDeletionRecord& /*record*/) {}
    virtual void undoDeleteSupportInstances(const SupportDeletionRecord& /*record*/) {}

    virtual void redoEditDragSupport(const EditDragRecord& /*record*/) {}
    virtual void undoEditDragSupport(const EditDragRecord& /*record*/) {}

    virtual void redoDragSingleSupport(const SupportListMap& /*support*/) {}
    virtual void undoDragSingleSupport(const SupportListMap& /*support*/) {}

    virtual void redoDragLittleSupport(const spSupportInstanceList& /*parts*/) {}
    virtual void undoDragLittleSupport(const spSupportInstanceList& /*parts*/) {}

    virtual void redoDragDettachModel(const spSupportInstanceList& /*parts*/) {}
    virtual void undoDragDettachModel(const spSupportInstanceList& /*parts*/) {}

    virtual void redoDragAttachSupport(const DragAttachRecord& /*record*/) {}
    virtual void undoDragAttachSupport(const DragAttachRecord& /*record*/) {}

    virtual void redoDragConnection(const DragConnectionRecord& /*record*/) {}
    virtual void undoDragConnection(const DragConnectionRecord& /*record*/) {}
};
