/*
 * Defines the category the header declares, with QtInfoMsg as default threshold.
 */
#include "supports/detail/OrvoSupportsLog.h"

Q_LOGGING_CATEGORY(lcSupports, "kestova.supports", QtInfoMsg)
