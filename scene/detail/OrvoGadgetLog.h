#pragma once

#include <QLoggingCategory>

// Diagnostics of the gadgets, query visitors and slice layers; debug off by default.
Q_DECLARE_LOGGING_CATEGORY(kestovaSceneLog)
