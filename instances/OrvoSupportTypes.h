/*
 * Pulls in the support scene types and the Qt containers through one include.
 */
#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportPoint.h"

#include <QList>
#include <QSharedPointer>

class OrvoModelInstance;
