#pragma once

#include <QString>
#include <QtGlobal>

// Application folders and the two values kept in the user settings.
// getDir and getDiskFreeSpaceMB touch no shared state and may be called from
// any thread; the settings helpers belong to the GUI thread.

// Absolute path (no trailing "/") of the folder named by key: "APPLICATION_DIR",
// "EXECUTABLE_DIR", "CREATE_DIR", "DOCUMENTS_DIR", "REPORTS_DIR", "LOG_DIR" or
// "SETTING_DIR". Every call first creates the standard folders that are missing
// (failures are passed over). An unknown key gives the working directory.
QString getDir(const QString& key);

// Free bytes (not quota-limited) of the volume holding path, in MiB. Logs a
// warning and returns 0 when the volume cannot be queried.
quint64 getDiskFreeSpaceMB(const QString& path);

// True when the three bytes at rgb are all 0xFF.
bool isWhiteRgb(const unsigned char* rgb);

// The printer model chosen last (settings "Device/Model"), "TOLK" when unset.
QString readDeviceModel();

// Stores the per-version show-hello flag; a true value never overwrites a
// value that is already stored.
void setShowHello(bool show);
