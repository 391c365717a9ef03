/*
 * Defines the lcView category once for all code that includes the header.
 */
#include "view/detail/OrvoViewLog.h"

Q_LOGGING_CATEGORY(lcView, "kestova.view", QtInfoMsg)
