#pragma once

#include <QLoggingCategory>

// Diagnostics of the scene library ("kestova.scene"); debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcScene)
