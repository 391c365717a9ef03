#pragma once

#include <QList>

class OrvoModelInstance;
class OrvoModelInstanceManager;

// The model-list requests of the job panel, each one undo step through the
// instance manager.
class OrvoInstanceListOperations
{
public:
    enum Code {
        Show = 0,
        Hide = 1,
        Duplicate = 2,
        Delete = 3,
        MirrorX = 4,
        MirrorY = 5,
        MirrorZ = 6,
        ToPlatform = 7,
        Centered = 8,
    };

    // Operation modes in which the list's delete leaves the models alone
    // (support editing and its neighbours).
    static bool deleteBlockedIn(int operationMode);

    static void apply(OrvoModelInstanceManager& manager, const QList<OrvoModelInstance*>& instances, int code,
                      int operationMode);
};
