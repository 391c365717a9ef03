/*
 * Defines the network code's logging category; by default info and above are printed, debug is
 * not.
 */
#include "network/OrvoNetworkLog.h"

Q_LOGGING_CATEGORY(lcNetwork, "kestova.network", QtInfoMsg)
