/*
 * Holds the one definition of the slicing log category.
 */
#include "slicing/OrvoSlicingLog.h"

Q_LOGGING_CATEGORY(lcSlicing, "kestova.slicing", QtInfoMsg)
