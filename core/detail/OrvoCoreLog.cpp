/*
 * Defines the lcCore category, with messages from info level up enabled by default.
 */
#include "core/detail/OrvoCoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "kestova.core", QtInfoMsg)
