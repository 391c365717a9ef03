/*
 * Defines the shared log category, enabled from info level upwards.
 */
#include "io/detail/OrvoIoLog.h"

Q_LOGGING_CATEGORY(lcIo, "kestova.io", QtInfoMsg)
