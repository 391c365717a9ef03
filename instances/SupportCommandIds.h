#pragma once

// Ids of the support edit commands that merge with the next one of their
// kind (QUndoCommand::id); distinct from every other command's.
namespace SupportCommandIds {

enum Id {
    Nudge = 0x5301,
    TouchPoint,
    HeadLength,
    BodyRadius,
    TouchHeadRate,
};

}  // namespace SupportCommandIds
