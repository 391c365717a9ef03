#pragma once

#include "io/BaseImporter.h"
#include "io/OrvoModelLoader.h"
#include "scene/PrimitiveFunctor.h"
#include "scene/PrimitiveIndexFunctor.h"

// The statuses thrown by value to end a loader job early: a cancelled or
// failed import, project read, weld or topology step.  A status added to a
// step belongs in Statuses, so that completes() turns it into a result too.
class OrvoJobStatus {
    template <typename... S>
    struct List {};
    using Statuses = List<PrimitiveFunctor::ProcessStatus, PrimitiveIndexFunctor::ProcessStatus,
                          OrvoModelLoader::LoaderStatus, BaseImporter::ImportStatus>;

public:
    // Runs f; false when one of the statuses stopped it.  Anything else
    // (running out of memory, say) passes on to the caller.
    template <typename F>
    static bool completes(F&& f)
    {
        return runCatching(f, Statuses{});
    }

private:
    template <typename F>
    static bool runCatching(F& f, List<>)
    {
        f();
        return true;
    }
    template <typename F, typename S, typename... Rest>
    static bool runCatching(F& f, List<S, Rest...>)
    {
        try {
            return runCatching(f, List<Rest...>{});
        } catch (S) {
            return false;
        }
    }
};
