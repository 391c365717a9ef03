#pragma once

#include <QLoggingCategory>

// Diagnostics of the support library ("kestova.supports"); debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcSupports)
