#pragma once

#include <QLoggingCategory>

// "kestova.slicing": debug lines are off unless the rules switch them on.
Q_DECLARE_LOGGING_CATEGORY(lcSlicing)
