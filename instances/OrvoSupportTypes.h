#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportPoint.h"

#include <QList>
#include <QSharedPointer>

class OrvoModelInstance;

// One model's support parts, shared between the support editor, the instance
// records and the undo commands.
using SupportInstanceList = QList<spOrvoSupportInstance>;
using spSupportInstanceList = QSharedPointer<SupportInstanceList>;
