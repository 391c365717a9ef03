/*
 * Defines the support editing log category, enabled from info level upwards.
 */
#include "supportedit/detail/OrvoSupportEditLog.h"

Q_LOGGING_CATEGORY(lcSupportEdit, "kestova.supportedit", QtInfoMsg)
