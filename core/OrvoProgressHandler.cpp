/*
 * Turns the progress of one stage into that of the whole job and passes it to setProgress, which
 * subclasses supply.
 */
#include "core/OrvoProgressHandler.h"

OrvoProgressHandler::OrvoProgressHandler(QObject* parent)
    : QObject(parent)
{
}

OrvoProgressHandler::~OrvoProgressHandler() = default;

void OrvoProgressHandler::setStageProgress(float fraction)
{
    if (stageCount < 1)
        return;
    // Stage 2 of 4 at 0.5 gives 1/4 + 0.5/4 = 0.375.
    const float count = static_cast<float>(stageCount);
    setProgress(static_cast<float>(stage - 1) / count + fraction / count);
}

void OrvoProgressHandler::beginRun() {}
