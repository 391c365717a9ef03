#pragma once

#include <QLoggingCategory>

// Diagnostics of the tray view ("kestova.view"); debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcView)
