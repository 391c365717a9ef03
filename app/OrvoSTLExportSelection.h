#pragma once

#include "io/OrvoSTLExport.h"

#include <QList>

class OrvoModelInstanceManager;
class OrvoSupportManager;

// What an STL export writes: the selected models in selection order, each
// with its support parts after it, all as they stand in world space. Built on
// the GUI thread at the start; the export thread then reads only the shared
// meshes, which the busy workspace leaves alone.
class OrvoSTLExportSelection
{
public:
    static QList<OrvoSTLExport::Model> collect(const OrvoModelInstanceManager& manager,
                                               const OrvoSupportManager& supports);
};
