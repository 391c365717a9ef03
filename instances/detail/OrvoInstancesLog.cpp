/*
 * Defines the log category; info and above pass by default.
 */
#include "instances/detail/OrvoInstancesLog.h"

Q_LOGGING_CATEGORY(lcInstances, "kestova.instances", QtInfoMsg)
