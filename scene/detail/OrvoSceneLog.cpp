/*
 * Defines the lcScene category, enabled from info level up.
 */
#include "scene/detail/OrvoSceneLog.h"

Q_LOGGING_CATEGORY(lcScene, "kestova.scene", QtInfoMsg)
