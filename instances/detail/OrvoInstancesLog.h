#pragma once

#include <QLoggingCategory>

// Diagnostics of the model instances ("kestova.instances"); debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcInstances)
