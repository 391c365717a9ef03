#pragma once

#include <QLoggingCategory>

// Diagnostics of the support manager and panels ("kestova.supportedit");
// debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcSupportEdit)
