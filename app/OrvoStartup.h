#pragma once

// Application identity and the process-wide settings that must be in place
// before the application object exists.
#include <QStringList>

#include <memory>

class OrvoMainWindow;
class OrvoSingleApplication;

namespace OrvoStartup {

inline constexpr const char *kApplicationName = "ORVO Vevazavi";
inline constexpr const char *kApplicationVersion = "VERSION:1.2.0.5";
inline constexpr int kSendTimeoutMs = 5000;

// Logs how long the start has taken when it reaches a step (category
// "kestova.app.startup", debug, off by default).
void markStep(const char *step);

// Attributes, names, version and the default OpenGL surface format.
void prepareProcess();

// Applies ":/theme.qss" to the application; false when it cannot be read.
bool applyStyleSheet();

// Removes, on a pool thread, the export work folders that a process which
// died during an export left behind.
void removeAbandonedExportFolders();

// The first instance's window: initialised, connected to the channel's
// messages (when there is one), given the files of the absolute arguments
// and shown; the files open 10 ms after the event loop starts. Abandoned
// export folders are removed meanwhile.
std::unique_ptr<OrvoMainWindow> startMainWindow(OrvoSingleApplication *app, const QStringList &arguments);

} // namespace OrvoStartup
