/*
 * Writes the empty-search debug line, so the template header needs no logging include.
 */
#include "scene/TemplateInterpolatorBase.h"

#include "scene/detail/OrvoSceneLog.h"

void OrvoKeyLookup::reportEmptyContainer()
{
    qCDebug(lcScene) << "TemplateInterpolatorBase::getKeyIndexFromTime the container is empty!";
}
