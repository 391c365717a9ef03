#pragma once

#include <QLoggingCategory>

// Log lines of the printer configuration ("kestova.printer"); debug lines are
// off unless enabled with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcPrinter)
