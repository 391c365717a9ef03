/*
 * Defines the kestovaSceneLog category, enabled from info level up.
 */
#include "scene/detail/OrvoGadgetLog.h"

Q_LOGGING_CATEGORY(kestovaSceneLog, "kestova.scene", QtInfoMsg)
