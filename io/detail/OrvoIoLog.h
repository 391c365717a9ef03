#pragma once

#include <QLoggingCategory>

// Log lines of the mesh importers and the loader; debug lines are off unless
// QT_LOGGING_RULES="kestova.io.debug=true" turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcIo)
