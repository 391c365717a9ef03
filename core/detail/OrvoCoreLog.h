#pragma once

#include <QLoggingCategory>

// Diagnostics of the foundation library ("kestova.core"); debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
